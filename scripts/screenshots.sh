#!/usr/bin/env bash
# Draws pictures of the real main window (empty, a batch under way, the format chooser,
# the about box; in English and Simplified Chinese) on Qt's offscreen platform, from the
# release build, into docs/screenshots/ or the folder given. No display is needed.
# Usage: scripts/screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
out=${1:-docs/screenshots}
# The same configuration as run.sh, so both share one build; the lock keeps this from
# compiling at the same time as other work on the machine.
scripts/build-lock.sh cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTOVANIX_TESTS=OFF -DTOVANIX_BENCH=OFF >/dev/null
scripts/build-lock.sh cmake --build build/release --target window-shots
build/release/tools/window-shots/window-shots "$out"

#!/usr/bin/env bash
# Draws pictures of the real main window (empty, a batch under way, the format chooser,
# the about box, the options page; in English and Simplified Chinese) on Qt's offscreen platform, from the
# release build, into docs/screenshots/ or the folder given, and the chooser scene at
# twice the pixels as main-window-2x.png. No display is needed.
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
# Once more on a screen at twice the pixels (a 4K monitor at 200 %); the chooser scene
# shows the caption icons, the logo, the format tiles, a shadow and previews together.
scaled=$(mktemp -d)
trap 'rm -rf "$scaled"' EXIT
QT_SCALE_FACTOR=2 build/release/tools/window-shots/window-shots "$scaled"
cp "$scaled/en-chooser-2x.png" "$out/main-window-2x.png"

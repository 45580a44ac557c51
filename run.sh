#!/usr/bin/env bash
# Installs what is missing, builds the program, assembles its folder build/dist/ and
# starts it from there. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVANIX_TESTS=OFF -DTOVANIX_BENCH=OFF >/dev/null
cmake --build build/release
./scripts/assemble-dist.sh build/release build/dist
exec build/dist/tovanix "$@"

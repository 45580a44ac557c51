#!/usr/bin/env bash
# Builds the Debian package tovanix_<version>_<arch>.deb: a release build in build/package/
# and CPack's DEB generator over it. Prints the package's path.
# Usage: scripts/package.sh                      release build, package in build/package/
#        scripts/package.sh --from BUILD OUTDIR  package an existing build (the tests use it)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--from" ]; then
  build=$2
  output=$3
else
  ./scripts/deps.sh
  build=build/package
  output=build/package
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVANIX_TESTS=OFF -DTOVANIX_BENCH=OFF >/dev/null
  cmake --build "$build"
fi

mkdir -p "$output"
# CPack's own scratch tree goes beside the packages, never into the build it packs.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$output" >"$output/cpack.log" 2>&1 || {
  cat "$output/cpack.log" >&2
  exit 1
}
package=$(ls -t "$output"/tovanix_*.deb | head -1)
echo "$package"

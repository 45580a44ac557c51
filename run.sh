#!/usr/bin/env bash
# Installs what is missing, builds the program, assembles its folder build/dist/ and
# starts it from there, with the local vendor site (update feed, announcements, signed
# scripts) served on 127.0.0.1 for as long as the program runs. Extra arguments go to
# the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVANIX_TESTS=OFF -DTOVANIX_BENCH=OFF >/dev/null
cmake --build build/release
./scripts/assemble-dist.sh build/release build/dist

# The local vendor site; it writes build/dist/data/vendor.ini once it knows its port.
rm -f build/dist/data/vendor.ini
./scripts/serve-site.sh --build build/release --dist build/dist 2>build/site.log &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null || true' EXIT
site_up() {
  local base
  base=$(sed -n 's|^base=http://127.0.0.1:\([0-9]*\)/$|\1|p' build/dist/data/vendor.ini 2>/dev/null) || return 1
  [ -n "$base" ] && (exec 3<>"/dev/tcp/127.0.0.1/$base") 2>/dev/null
}
for _ in $(seq 50); do
  site_up && break
  kill -0 "$site_pid" 2>/dev/null || break
  sleep 0.1
done
site_up || echo "run.sh: the local vendor site did not start (see build/site.log)" >&2

status=0
build/dist/tovanix "$@" || status=$?
exit "$status"

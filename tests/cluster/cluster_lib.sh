# Shared by the cluster tests: a work folder removed at the end with every daemon the test
# started, a program folder holding the built tovanix-cli, the shipped data and the
# system's converter, free ports and generated clips.
# Set before sourcing: build (the build tree), source (the source tree).
set -euo pipefail

work=$(mktemp -d)
daemons=()
cleanup() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a daemon in the foreground of a background job, logging to $work/NAME.log.
start_daemon() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  daemons+=($!)
}

# A daemon that ended tells why in its own words.
daemon_failed() {
  local name=$1
  echo "--- $name's own messages:" >&2
  cat "$work/$name.log" "${@:2}" >&2 2>/dev/null || true
  fail "$name did not start"
}

free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 40000))
    if ! (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && ! (echo >"/dev/tcp/127.0.0.1/$((port + 1))") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  fail "no free port"
}

# $work/bin: tovanix-cli with the shipped data and the converter beside it, as installed
# on every worker; its settings and caches stay in $work.
make_program_folder() {
  mkdir -p "$work/bin" "$work/home"
  cp "$build/tools/tovanix-cli/tovanix-cli" "$work/bin/"
  cp -r "$source/data" "$work/bin/data"
  ln -s "$(command -v ffmpeg)" "$work/bin/ffmpeg"
  export PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source/tests/lsan.supp:print_suppressions=0}"
}

# make_clip PATH SIZE SECONDS: test pattern and tone.
make_clip() {
  mkdir -p "$(dirname "$1")"
  ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc=size=$2:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100" -t "$3" -pix_fmt yuv420p -c:v libx264 -preset ultrafast \
    -c:a aac "$1"
}

# The files below a folder, hidden ones too, with their checksums.
checksums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }

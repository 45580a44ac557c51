#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz/ under clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh --list              names the targets, one a line
#   scripts/fuzz.sh [TARGET] [SECONDS]  builds the targets in build/fuzz and runs TARGET
#                                       (all of them, one after the other, when omitted
#                                       or "all") for SECONDS each (default 60)
#
# Each run starts from the seeds in tests/fuzz/corpus/<target>/ and the kept findings in
# tests/fuzz/regressions/<target>/; what it learns goes to build/fuzz/corpus/<target>/.
# A crash, leak or hang is copied into tests/fuzz/regressions/<target>/, where the normal
# test run replays it from then on: fix the fault and commit the file with the fix.
# The exit status is 1 when any run left a finding.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_dir=$root/tests/fuzz
build=$root/build/fuzz

targets() { sed -n 's/^tovanix_fuzz_target(\([a-z_]*\) .*/\1/p' "$fuzz_dir/CMakeLists.txt"; }

if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi
case "${1:-}" in -h|--help) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 0 ;; esac

target=${1:-all}
seconds=${2:-60}
if [ "$target" = "all" ]; then
  selected=$(targets)
elif targets | grep -qx "$target"; then
  selected=$target
else
  echo "fuzz.sh: no target named '$target' (scripts/fuzz.sh --list names them)" >&2
  exit 2
fi
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVANIX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
# The build lock is taken only when something is to be built: a run of up-to-date targets
# does not wait behind someone else's build.
fuzz_programs=$(for t in $selected; do echo "fuzz_$t"; done)
# (A dry run always lists the check of CMake's globs; any other step counts as work. On a
# tree just configured the dry run stops at "Re-running CMake", which is work too.)
# shellcheck disable=SC2086
if ninja -C "$build" -n $fuzz_programs | grep '^\[[0-9]*/[0-9]*\] ' | grep -vq 'Re-checking globbed'; then
  "$root/scripts/build-lock.sh" ninja -C "$build" $fuzz_programs
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

status=0
for t in $selected; do
  work=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$work" "$findings"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "$fuzz_dir/dict/$t.dict" ] && options+=(-dict="$fuzz_dir/dict/$t.dict")
  seeds=("$fuzz_dir/corpus/$t")
  [ -d "$fuzz_dir/regressions/$t" ] && seeds+=("$fuzz_dir/regressions/$t")
  echo "== $t: ${seconds}s" >&2
  before=$(ls "$findings" | wc -l)
  "$build/tests/fuzz/fuzz_$t" "${options[@]}" "$work" "${seeds[@]}" 2>&1 | tee "$build/$t.log" |
    grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|==[0-9]+==ERROR|SUMMARY|stat::number_of_executed_units|artifact_prefix|Test unit written)' >&2 || true
  if [ "$(ls "$findings" | wc -l)" -gt "$before" ] || grep -q 'Test unit written' "$build/$t.log"; then
    mkdir -p "$fuzz_dir/regressions/$t"
    for finding in "$findings"/*; do
      [ -f "$finding" ] && cp -n "$finding" "$fuzz_dir/regressions/$t/"
    done
    echo "== $t: finding kept in tests/fuzz/regressions/$t/ (log: $build/$t.log)" >&2
    status=1
  fi
done
exit $status

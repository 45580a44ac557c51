#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
# intercept_tls_get_addr=0: gcc 12's leak checker follows the dynamic TLS of libraries
# the process loaded and now and then reads a stale range there at exit and crashes its own
# tracer ("Tracer caught signal 11"), failing a test that passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/test -G Ninja -DTOVANIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test
# A test that hangs fails after ten minutes instead of holding the run.
ctest --test-dir build/test --output-on-failure -j2 --timeout 600 "$@"

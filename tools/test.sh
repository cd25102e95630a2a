#!/usr/bin/env bash
# Installs what is missing, compile-checks the Windows platform layer
# (tools/check-windows.sh), builds, starts an X server and a sound server, and
# runs every test; then builds the thread-heavy tests with ThreadSanitizer and
# runs them again, runs the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes the demuxer and decoders for a minute
# and every other outside input (course replies and documents, course
# packages, the overlay block, the media header, the update check answer,
# course pictures) for 20 s each (QL_FUZZ_SECONDS, QL_FUZZ_SECONDS_EACH).
# Extra arguments go to ctest (for example -R config).
# QL_SKIP_TSAN=1, QL_SKIP_ASAN=1 and QL_SKIP_FUZZ=1 skip those passes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-windows.sh
source tools/session.sh

build=${QL_BUILD_DIR:-build}
# Where the time goes, one line per step (seconds since the start).
step_done() { echo "== $1 done at ${SECONDS} s"; }
step_done "set-up and Windows check"
ql_build "$build"
step_done "build"
ql_start_xvfb
ql_start_pulse
ctest --test-dir "$build" --output-on-failure -j2 "$@" | tee "$build/ctest-summary.log"
step_done "tests"

if [ "${QL_SKIP_TSAN:-}" != 1 ] && [ $# -eq 0 ]; then
  echo "ThreadSanitizer pass"
  ql_build "$build-tsan" -DQL_SANITIZE=thread -DQL_TOOLS=devserver --target ql_thread_tests
  ctest --test-dir "$build-tsan" --output-on-failure -L threads
  step_done "ThreadSanitizer pass"
fi

if [ "${QL_SKIP_ASAN:-}" != 1 ] && [ $# -eq 0 ]; then
  echo "AddressSanitizer and UndefinedBehaviorSanitizer pass"
  ql_build "$build-asan" -DQL_SANITIZE=address -DQL_BENCH=OFF "-DQL_TOOLS=devserver;quill-pack;library-import"
  step_done "AddressSanitizer build"
  ctest --test-dir "$build-asan" --output-on-failure -j2
  step_done "AddressSanitizer tests"
fi

if [ "${QL_SKIP_FUZZ:-}" != 1 ] && [ $# -eq 0 ]; then
  echo "Fuzzing pass"
  tests/fuzz/run.sh "$build-fuzz" "${QL_FUZZ_SECONDS:-60}"
  step_done "fuzzing pass"
fi

# The suite's own count, last, for whoever reads only the closing line.
awk '/tests passed, .* tests failed out of/ {
  total = $NF; failed = $4; printf "%d passed, %d failed\n", total - failed, failed }' "$build/ctest-summary.log"

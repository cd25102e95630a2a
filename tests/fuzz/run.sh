#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
# fuzz_media on a seed corpus made here with ffmpeg, the others on their
# committed seeds in tests/fuzz/corpus/<target>. Any crash, leak, sanitizer
# report, time-out or allocation beyond the limit fails the run and names the
# input that caused it.
#   tests/fuzz/run.sh BUILD_DIR [MEDIA_SECONDS]
#   QL_FUZZ_SECONDS_EACH: seconds for every other target (default 20)
#   QL_FUZZ_TARGETS: the targets to run (default all)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/session.sh
build=$1
seconds=${2:-60}
each=${QL_FUZZ_SECONDS_EACH:-20}
targets=(${QL_FUZZ_TARGETS:-fuzz_media fuzz_course_reply fuzz_course_package fuzz_overlay_block
         fuzz_media_header fuzz_update_check fuzz_picture})
build_targets=()
for target in "${targets[@]}"; do build_targets+=(--target "$target"); done
CC=clang CXX=clang++ ql_build "$build" -DQL_FUZZ=ON -DQL_TOOLS= "${build_targets[@]}"

media_corpus="$build/fuzz-corpus"
if [ ! -d "$media_corpus" ]; then
  mkdir -p "$media_corpus.new"
  common=(-loglevel error -y -f lavfi -i testsrc=size=32x24:rate=5 -f lavfi -i sine=sample_rate=8000 -t 1)
  ffmpeg "${common[@]}" -c:v mpeg4 -c:a aac "$media_corpus.new/a.mp4"
  ffmpeg "${common[@]}" -c:v mjpeg -c:a pcm_s16le "$media_corpus.new/b.mkv"
  ffmpeg "${common[@]}" -c:v libvpx -c:a libopus "$media_corpus.new/c.webm"
  ffmpeg -loglevel error -y -f lavfi -i sine=sample_rate=8000 -t 1 "$media_corpus.new/d.mp3"
  ffmpeg -loglevel error -y -f lavfi -i sine=sample_rate=8000 -t 0.2 "$media_corpus.new/e.wav"
  mv "$media_corpus.new" "$media_corpus"
fi

export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  if [ "$target" = fuzz_media ]; then
    time=$seconds
    # New inputs go to the corpus made here; the committed ones are the
    # findings of earlier runs, played first as regressions.
    corpora=("$media_corpus" "tests/fuzz/corpus/fuzz_media")
    malloc_limit=1024
  else
    time=$each
    # The largest picture the program accepts takes 128 MiB; no other of
    # these inputs needs anything near that in one piece.
    malloc_limit=256
    # New inputs go to the build folder; the committed seeds stay as they are.
    corpora=("$build/fuzz-corpus-$target" "tests/fuzz/corpus/$target")
    mkdir -p "${corpora[0]}"
  fi
  echo "== $target, $time s"
  log="$findings/$target.log"
  # A gigabyte is far more than any playable input or picture needs; more
  # means an input made the program allocate what its numbers claim.
  if "$build/tests/fuzz/$target" -max_total_time="$time" -timeout=20 -rss_limit_mb=1024 -malloc_limit_mb="$malloc_limit" \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 "${corpora[@]}" >"$log" 2>&1; then
    tail -n 12 "$log"
  else
    tail -n 60 "$log"
    grep -h 'Test unit written to' "$log" || true
    echo "$target FAILED; log: $log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $findings)"
  exit 1
fi

#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a bounded time on a
# small seed corpus made here with ffmpeg.   tests/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/session.sh
build=$1
seconds=${2:-60}
CC=clang CXX=clang++ ql_build "$build" -DQL_FUZZ=ON -DQL_TOOLS= --target fuzz_media

corpus="$build/fuzz-corpus"
if [ ! -d "$corpus" ]; then
  mkdir -p "$corpus.new"
  common=(-loglevel error -y -f lavfi -i testsrc=size=32x24:rate=5 -f lavfi -i sine=sample_rate=8000 -t 1)
  ffmpeg "${common[@]}" -c:v mpeg4 -c:a aac "$corpus.new/a.mp4"
  ffmpeg "${common[@]}" -c:v mjpeg -c:a pcm_s16le "$corpus.new/b.mkv"
  ffmpeg "${common[@]}" -c:v libvpx -c:a libopus "$corpus.new/c.webm"
  ffmpeg -loglevel error -y -f lavfi -i sine=sample_rate=8000 -t 1 "$corpus.new/d.mp3"
  ffmpeg -loglevel error -y -f lavfi -i sine=sample_rate=8000 -t 0.2 "$corpus.new/e.wav"
  mv "$corpus.new" "$corpus"
fi

export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
findings="$build/fuzz-findings"
mkdir -p "$findings"
# A gigabyte is far more than any playable input needs; more means a stream
# made the engine allocate what its numbers claim.
"$build/tests/fuzz/fuzz_media" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>&1 | tail -n 15

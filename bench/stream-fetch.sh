#!/usr/bin/env bash
# Streams a 200 MB media file from the devserver on loopback into a new
# ".quill" file, and fetches the same bytes with curl, in turn, several rounds.
# Prints wall and CPU seconds of each run and the medians.
#
#   bench/stream-fetch.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
size_mb=200

work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

. bench/content-server.sh
make_course "$size_mb"
start_devserver
url="http://dl0$content_path$id.quill?bytes=0&r=0&f=3&v=32"

player=() curl_runs=()
for round in $(seq "$rounds"); do
  rm -rf "$work/out"; mkdir -p "$work/out"
  p=$(measure env ${QL_BENCH_ENV:-} "$build/bench/bench_stream_fetch" "$port" "$content_path" "$id.quill" "$media_size" "$work/out")
  cmp -s "$work/out/$id.quill" "$file" || { echo "streamed file differs" >&2; exit 1; }
  rm -rf "$work/out"; mkdir -p "$work/out"
  c=$(measure curl -s -x "http://127.0.0.1:$port" -o "$work/out/curl.bin" -w '%{time_total}' "$url")
  cmp -s "$work/out/curl.bin" "$file" || { echo "curl file differs" >&2; exit 1; }
  echo "round $round: player wall/cpu $p"
  echo "         curl wall/cpu $c (curl's own transfer time last)"
  player+=("$p"); curl_runs+=("$c")
done

# Transfer only: the player's own figures, curl's time_total; cpu of curl is
# its whole process (its start-up is a few milliseconds).
tpw=$(printf '%s\n' "${player[@]}" | awk '{print $6}' | median)
tpc=$(printf '%s\n' "${player[@]}" | awk '{print $10}' | median)
tcw=$(printf '%s\n' "${curl_runs[@]}" | awk '{print $3}' | median)
pw=$(printf '%s\n' "${player[@]}" | cut -d' ' -f1 | median)
pc=$(printf '%s\n' "${player[@]}" | cut -d' ' -f2 | median)
cw=$(printf '%s\n' "${curl_runs[@]}" | cut -d' ' -f1 | median)
cc=$(printf '%s\n' "${curl_runs[@]}" | cut -d' ' -f2 | median)
echo "whole process, median of $rounds, ${size_mb} MB: player wall ${pw}s cpu ${pc}s; curl wall ${cw}s cpu ${cc}s"
awk -v pw="$pw" -v cw="$cw" -v pc="$pc" -v cc="$cc" \
  'BEGIN {printf "whole process: throughput player/curl %.2f; cpu player/curl %.2f\n", cw / pw, (cc > 0 ? pc / cc : 0)}'
echo "transfer only: player ${tpw}s cpu ${tpc}s; curl ${tcw}s cpu ${cc}s"
awk -v pw="$tpw" -v cw="$tcw" -v pc="$tpc" -v cc="$cc" \
  'BEGIN {printf "transfer only: throughput player/curl %.2f; cpu player/curl %.2f\n", cw / pw, (cc > 0 ? pc / cc : 0)}'

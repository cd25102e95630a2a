#!/usr/bin/env bash
# Offline download of a large media file (1 GiB by default) from the devserver
# on loopback:
#  1. the download worker alone (bench_download_file) and curl through the
#     same proxy route, in turn, several rounds: wall and CPU seconds, and the
#     worker's resident memory growth;
#  2. the real program downloading a 1 MiB file and then the large one from its
#     download list: the peak resident memory of each run.
#
#   bench/download-file.sh [BUILD_DIR] [ROUNDS] [SIZE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
size_mb=${3:-1024}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/download-bench.XXXXXX")
server=
program=
trap 'kill "$server" "$program" 2>/dev/null || true; rm -rf "$work"' EXIT

. bench/content-server.sh
make_course "$size_mb"
start_devserver
template="http%1://dl%2$content_path$id.quill"
url="http://dl0$content_path$id.quill?r=0&f=3&v=32&bytes=0"

worker_runs=() curl_runs=()
for round in $(seq "$rounds"); do
  rm -rf "$work/out"; mkdir -p "$work/out"
  w=$(measure "$build/bench/bench_download_file" "$port" "$template" "$work/out/$id.quill" "$media_size")
  cmp -s "$work/out/$id.quill" "$file" || { echo "downloaded file differs" >&2; exit 1; }
  rm -rf "$work/out"; mkdir -p "$work/out"
  c=$(measure curl -s -x "http://127.0.0.1:$port" -o "$work/out/curl.bin" -w '%{time_total}' "$url")
  cmp -s "$work/out/curl.bin" "$file" || { echo "curl file differs" >&2; exit 1; }
  echo "round $round: worker wall/cpu $w"
  echo "         curl wall/cpu $c (curl's own transfer time last)"
  worker_runs+=("$w"); curl_runs+=("$c")
done
rm -rf "$work/out"

# "W C transfer T s cpu U s rss-growth G MiB": the transfer alone is field 4.
tw=$(printf '%s\n' "${worker_runs[@]}" | awk '{print $4}' | median)
tg=$(printf '%s\n' "${worker_runs[@]}" | awk '{print $10}' | sort -n | tail -1)
tc=$(printf '%s\n' "${curl_runs[@]}" | awk '{print $3}' | median)
echo "transfer, median of $rounds, ${size_mb} MiB: worker ${tw}s, curl ${tc}s"
awk -v w="$tw" -v c="$tc" 'BEGIN {printf "throughput worker/curl %.2f\n", c / w}'
echo "worker resident memory growth, largest of $rounds: ${tg} MiB"

# The real program: its database is made by a first start, then the course
# is added, the night window is opened all day and a language is chosen (else
# the program asks for one first). It downloads a 1 MiB file, then the large
# one; its peak resident memory (VmHWM) at the end of each run tells what the
# file size costs.
small_id=5f00000000000000000000b2
{ printf '\x03'; head -c 183 /dev/zero; head -c $((1024 * 1024)) /dev/urandom; } > "$course/media/$small_id.quill"
echo "[{\"type\":\"vid\",\"_id\":\"$id\",\"name\":\"b\",\"size\":[$media_size,0],\"cdn\":[1,0]},\
{\"type\":\"vid\",\"_id\":\"$small_id\",\"name\":\"s\",\"size\":[1048576,0],\"cdn\":[1,0]}]" > "$course/data.json"
profile="$work/profile"
data="$profile/Quillmoret"
library="$work/library"
mkdir -p "$data" "$library"
printf 'service=%s\nproxy=%s\n' "${base%/}" "${base%/}" > "$data/deployment.ini"
run_program() {
  XDG_DATA_HOME="$profile" QT_QPA_PLATFORM=offscreen "$build/app/quillmoret" >/dev/null 2>&1 &
  program=$!
}
run_program
for _ in $(seq 100); do [ -s "$data/ql5.db" ] && break; sleep 0.1; done
sleep 1
kill "$program"; wait "$program" 2>/dev/null || true
sqlite3 "$data/ql5.db" <<SQL
INSERT INTO licenses (lid, user, info) VALUES (x'$lid', '{}', '$group_info');
INSERT INTO courses (lid, cid, info, path, last) VALUES (x'$lid', x'$cid', '{}', '$library', 1);
REPLACE INTO configs (key, val) VALUES ('dlfrom', '0'), ('dltill', '24'), ('plang', 'English');
SQL

download_with_program() { # media id, media size: prints "peak-KiB seconds"
  rm -f "$library/$1.quill"
  sqlite3 "$data/ql5.db" "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$lid', x'$cid', x'$1', 0, $2, 'bench')"
  local start end deadline=$(( $(date +%s) + 900 )) hwm=0
  start=$(date +%s%N)
  run_program
  while [ "$(sqlite3 "$data/ql5.db" 'SELECT COUNT(*) FROM downloads' 2>/dev/null || echo 1)" != 0 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the program did not finish the download" >&2; exit 1; }
    sleep 0.05
  done
  end=$(date +%s%N)
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$program/status")
  kill "$program"; wait "$program" 2>/dev/null || true
  echo "$hwm $(( (end - start) / 1000000 ))"
}
read -r small_hwm small_ms < <(download_with_program "$small_id" 1048576)
cmp -s "$library/$small_id.quill" "$course/media/$small_id.quill" || { echo "program's small file differs" >&2; exit 1; }
read -r large_hwm large_ms < <(download_with_program "$id" "$media_size")
cmp -s "$library/$id.quill" "$file" || { echo "program's large file differs" >&2; exit 1; }
awk -v s="$small_hwm" -v l="$large_hwm" -v sm="$small_ms" -v lm="$large_ms" -v m="$size_mb" 'BEGIN {
  printf "program, start to last row gone: 1 MiB peak resident %.1f MiB (%.1f s); %d MiB peak resident %.1f MiB (%.1f s); growth %.1f MiB\n",
    s / 1024, sm / 1000, m, l / 1024, lm / 1000, (l - s) / 1024 }'

#!/usr/bin/env bash
# Large libraries and courses: makes (once, from a fixed seed) a library of
# 1000 courses with a course of 2000 entries in 100 segments, and an empty
# library to compare with; then, ROUNDS times each, beside the empty library
# in the same run:
#   - start-up to the main window painted, as whole processes (bench_startup
#     is the program ending at its first paint);
#   - the courses list, its search, the content tree opened, searched and
#     stored afresh, and the resident memory (bench_scale screens);
#   - the program itself left idle on the courses list for IDLE_SECONDS:
#     processor time and wake-ups of each thread, from /proc;
#   - lesson switches to the first picture and a paused lesson left idle
#     (bench_scale lessons, over the demo lessons of tools/make-demo.sh).
# Widgets draw on QT_QPA_PLATFORM=offscreen; sound goes to PulseAudio.
#   bench/scale.sh [BUILD_DIR] [ROUNDS] [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-7}
idle=${3:-60}
work=${QL_BENCH_DIR:-$build/bench-scale}
source tools/session.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$work" && chmod 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
if [ ! -f "$work/full/ql5.db" ]; then
  rm -rf "$work/full" "$work/courses"
  "$build/bench/bench_scale" generate "$work"
fi
[ -f "$work/empty/ql5.db" ] || "$build/bench/bench_scale" empty "$work/empty"
# The program finds its library under $XDG_DATA_HOME/Quillmoret.
for kind in empty full; do
  mkdir -p "$work/xdg-$kind"
  ln -sfn "$(realpath "$work/$kind")" "$work/xdg-$kind/Quillmoret"
done
echo "library: $(du -sh "$work/full/ql5.db" | cut -f1) database, reply $(du -h "$work/reply.json" | cut -f1); load: $(cut -d' ' -f1-3 /proc/loadavg)"

source bench/scale-common.sh

echo "== start-up to the main window painted, ms (whole process)"
: >"$work/start-empty"; : >"$work/start-full"
for ((i = 0; i < rounds; i++)); do
  for kind in empty full; do
    time_startup "$build/bench/bench_startup" "$kind" "$work/start-$kind"
  done
done
e=$(median <"$work/start-empty"); f=$(median <"$work/start-full")
echo "empty library   $e"
echo "1000 courses    $f"
awk -v e="$(sort -n "$work/start-empty" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')" \
    -v f="$(sort -n "$work/start-full" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')" \
    'BEGIN {printf "ratio of medians %.2f\n", f / e}'
/usr/bin/time -f 'one run of each under /usr/bin/time: %e s wall, %U s user, %S s system, %M KiB peak' \
  env XDG_DATA_HOME="$work/xdg-full" "$build/bench/bench_startup" >/dev/null

echo "== screens, empty library"
"$build/bench/bench_scale" screens "$work/empty" "$rounds" 2>/dev/null
echo "== screens, 1000 courses and the 2000-entry course"
"$build/bench/bench_scale" screens "$work/full" "$rounds" "$work/reply.json" 2>/dev/null

# CPU ticks of the whole process, and the voluntary context switches of each
# thread: each is one sleep and wake (the involuntary ones are preemptions,
# which only the machine's load decides).
sample() { # pid
  awk '{print $14 + $15}' "/proc/$1/stat"
  for t in /proc/"$1"/task/*; do
    printf '%s/%s %s\n' "$(cat "$t/comm")" "${t##*/}" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
  done
}
idle_run() { # kind
  XDG_DATA_HOME="$work/xdg-$1" "$build/app/quillmoret" >/dev/null 2>&1 &
  local pid=$!
  sleep 5
  sample "$pid" >"$work/idle-before"
  sleep "$idle"
  sample "$pid" >"$work/idle-after"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local hz; hz=$(getconf CLK_TCK)
  awk -v hz="$hz" -v secs="$idle" 'NR == FNR {if (FNR == 1) cpu = $1; else b[$1] = $2; next}
    FNR == 1 {printf "processor %.3f s/min\n", ($1 - cpu) / hz * 60 / secs; next}
    {w = $2 - b[$1]; total += w; if (w > 0) printf "  wake-ups/min %7.0f  %s\n", w * 60 / secs, $1}
    END {printf "  wake-ups/min %7.0f  all threads\n", total * 60 / secs}' "$work/idle-before" "$work/idle-after"
}
echo "== the program idle on the courses list for $idle s, empty library"
idle_run empty
echo "== the same with 1000 courses"
idle_run full

echo "== lessons: 30 switches, then paused for $idle s"
ql_start_pulse
tools/make-demo.sh "$build/bench-media/demo" "$build/tools/quill-pack/quill-pack" >/dev/null
"$build/bench/bench_scale" lessons "$build/bench-media/demo" 30 "$idle" 2>/dev/null
if ! command -v mpv >/dev/null; then echo "(mpv is not installed: no comparison with it)"; fi

#!/usr/bin/env bash
# Plays the demo lessons (tools/make-demo.sh) for MINUTES at 4.0x, with a seek
# every 3 s and the next lesson after four seeks or at a lesson's end, into a
# 900x506 software output (with "gl": the OpenGL output). Prints, once a
# minute, resident memory and processor time, and every stall (more than 1 s
# on the wall clock between two position reports while a lesson plays); then
# the totals and the whole process's figures from /usr/bin/time. Starts Xvfb
# when DISPLAY is unset and PulseAudio when none answers.
# PulseAudio's null sink, left idle, works in 2-second blocks and starts a new
# stream only at the next block, which a real device's sink does not: a
# silent 20 ms stream keeps it in short blocks meanwhile. QL_SOAK_IDLE_SINK=1
# leaves the sink alone (each open then stalls for up to 2 s).
#   bench/soak.sh [BUILD_DIR] [MINUTES] [gl]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-20}
work=${QL_BENCH_DIR:-$build/bench-media}
mkdir -p "$work"
source tools/session.sh
[ -n "${DISPLAY:-}" ] || ql_start_xvfb
ql_start_pulse
tools/make-demo.sh "$work/demo" "$build/tools/quill-pack/quill-pack" >/dev/null
if [ "${QL_SOAK_IDLE_SINK:-}" != 1 ]; then
  pacat --raw --latency-msec=20 --rate=44100 --channels=1 --format=s16le </dev/zero &
  ql_session_pids+=("$!")
fi

/usr/bin/time -f '%e %U %S %M' -o "$work/soak-time" "$build/bench/bench_soak" "$work/demo" "$minutes" ${3:+"$3"}
awk '{printf "whole process: wall %.0f s, processor %.1f s (user %.1f, system %.1f), peak resident %.1f MiB\n",
      $1, $2 + $3, $2, $3, $4 / 1024}' "$work/soak-time"

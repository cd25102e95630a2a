#!/usr/bin/env bash
# Plays a 30-second 1920x1080 30 fps H.264 + AAC stereo clip into a 900x506
# software output (under the X server in DISPLAY, sound to the PulseAudio
# server), beside the decoding-and-scaling floor of ffmpeg (flat out and
# paced at the clip's speed) and, when installed, mpv playing the same clip.
# Prints processor seconds and peak memory of each whole process, and the
# program's first-picture and seek latencies.   bench/play-clip.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=${QL_BENCH_DIR:-$build/bench-media}
mkdir -p "$work"
clip="$work/clip1080.mp4"
quill="$work/5f000000000000000000c1a0.quill"
if [ ! -f "$quill" ]; then
  ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=frequency=330:sample_rate=48000 \
    -ac 2 -t 30 -c:v libx264 -preset veryfast -b:v 4M -g 60 -c:a aac -b:a 128k -movflags +faststart "$clip"
  { printf '\x03'; head -c 183 /dev/zero; cat "$clip"; } > "$quill"
fi

measure() { # label command...: processor seconds and peak resident memory
  local label=$1; shift
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$work/out" 2>&1 || { cat "$work/out"; return 1; }
  awk -v l="$label" '{printf "%-9s cpu %.2f s  peak rss %d MiB\n", l, $1 + $2, $3 / 1024}' "$work/time"
}

# Processor time and memory over the whole clip, as the other programs play it.
measure player "$build/bench/bench_play_clip" "$quill" 900 506 noseek
# Latencies: the first picture, and a seek at 10 s to 14 s.
"$build/bench/bench_play_clip" "$quill" 900 506 2>/dev/null | sed 's/^/player   /'
measure ffmpeg ffmpeg -threads 4 -i "$clip" -vf scale=900:506:flags=bicubic,format=rgb32 -af atempo=1,volume=0.5 -f null -
# The same work paced at the clip's own speed, as a player must.
measure ffmpeg-re ffmpeg -re -threads 4 -i "$clip" -vf scale=900:506:flags=bicubic,format=rgb32 -af atempo=1,volume=0.5 -f null -
if command -v mpv >/dev/null; then
  measure mpv mpv --no-config --vo=x11 --ao=pulse --geometry=900x506 "$clip"
else
  echo "mpv      not installed"
fi

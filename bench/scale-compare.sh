#!/usr/bin/env bash
# Large libraries, two builds side by side in the same run: start-ups of the
# empty and the full library alternated between them, then the screens of
# each (bench/scale.sh must have made the libraries in BUILD_DIR first).
# BASE_DIR holds bench_scale and bench_startup of the build to compare with,
# copied aside before the change.
#   bench/scale-compare.sh BASE_DIR [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
base=$1
build=${2:-build}
rounds=${3:-7}
work=${QL_BENCH_DIR:-$build/bench-scale}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
times=$(mktemp -d)
trap 'rm -rf "$times"' EXIT
source bench/scale-common.sh
bin() { if [ "$1" = base ]; then echo "$base"; else echo "$build/bench"; fi; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== start-up to the main window painted, ms (whole process)"
for ((i = 0; i < rounds; i++)); do
  for b in base new; do
    for kind in empty full; do
      time_startup "$(bin $b)/bench_startup" "$kind" "$times/$b-$kind"
    done
  done
done
for b in base new; do
  for kind in empty full; do echo "$b $kind $(median <"$times/$b-$kind")"; done
done
for b in base new; do
  echo "== screens, $b"
  "$(bin $b)/bench_scale" screens "$work/full" "$rounds" "$work/reply.json" 2>/dev/null
  "$(bin $b)/bench_scale" screens "$work/empty" 1 2>/dev/null | sed -n 's/^resident/empty library: resident/p'
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

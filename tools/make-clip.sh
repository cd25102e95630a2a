#!/usr/bin/env bash
# Builds resources/file/aud.pcm, the built-in sound clip: the spoken digits
# "zero" to "nine", one per half second.
#
# Format: raw PCM, signed 16-bit little-endian, mono, 8000 Hz, 40000 samples
# (80000 bytes). Piece n (0..9) is the digit n and occupies samples
# n*4000 .. n*4000+3999; each piece starts 20 ms into its half second and
# fades out before the next one begins.
#
# The output is committed; the build does not run this script. The same
# tools give the same bytes on every run (no dither, fixed random seed).
#
# Needs: espeak-ng, sox, /usr/bin/python3 (standard library only).
set -euo pipefail

RATE=8000
PIECE=4000          # samples per piece (half a second)
LEAD=160            # samples of silence before each word (20 ms)
MAXLEN=3640         # longest word in samples; longer words are sped up
PYTHON=/usr/bin/python3

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/resources/file/aud.pcm"
mkdir -p "$(dirname "$out")"

for tool in espeak-ng sox "$PYTHON"; do
  command -v "$tool" >/dev/null || { echo "make-clip: $tool missing" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

words=(zero one two three four five six seven eight nine)
raw=(-t raw -e signed-integer -b 16 -c 1 -r "$RATE" -L)

for n in "${!words[@]}"; do
  espeak-ng -v en-us -s 190 -p 45 -w "$work/$n.wav" "${words[$n]}"
  # Mono at the clip's rate, leading and trailing silence cut.
  sox -R -D "$work/$n.wav" -c 1 "$work/$n-cut.wav" \
    rate -v "$RATE" \
    silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse
  len="$(sox --i -s "$work/$n-cut.wav")"
  tempo=()
  if [ "$len" -gt "$MAXLEN" ]; then
    tempo=(tempo -s "$("$PYTHON" -c "print(f'{$len / $MAXLEN:.4f}')")")
  fi
  # Level, short fades, then exactly one piece: lead-in, word, silence.
  sox -R -D "$work/$n-cut.wav" "${raw[@]}" "$work/$n.raw" \
    "${tempo[@]}" norm -3 fade t 0.005 -0 0.03 \
    pad "${LEAD}s" "${PIECE}s" trim 0 "${PIECE}s"
done

cat "$work"/{0..9}.raw > "$work/aud.pcm"

# Check: exact size, ten pieces that all carry sound and differ.
"$PYTHON" - "$work/aud.pcm" "$PIECE" <<'PYTHON'
import array
import hashlib
import sys

path, piece = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
if len(data) != 10 * piece * 2:
    sys.exit(f"make-clip: {len(data)} bytes, expected {10 * piece * 2}")
samples = array.array("h", data)
if sys.byteorder != "little":
    samples.byteswap()
digests = set()
for n in range(10):
    part = samples[n * piece:(n + 1) * piece]
    peak = max(abs(s) for s in part)
    if peak < 8000:
        sys.exit(f"make-clip: piece {n} is (nearly) silent, peak {peak}")
    if abs(part[-1]) > 64:
        sys.exit(f"make-clip: piece {n} does not end quietly")
    digests.add(hashlib.sha256(part.tobytes()).digest())
if len(digests) != 10:
    sys.exit("make-clip: pieces are not all different")
print(f"aud.pcm: {len(data)} bytes, 10 pieces of {piece} samples")
PYTHON

mv "$work/aud.pcm" "$out"

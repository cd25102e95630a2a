# Sources of the demo, made with ffmpeg (lavfi test sources) and espeak-ng.
# Everything that could vary between runs is pinned: a fixed thread count, no
# rate-control buffer (x264 with VBV and threads is not reproducible), no
# metadata, bit-exact flags.

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# Video: 640x360 at 15 frames per second unless a call says otherwise.
small=640x360
rate=15

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

video_codec=(-c:v libx264 -preset veryfast -pix_fmt yuv420p -threads 2 -flags:v +bitexact)
audio_codec=(-c:a aac -b:a 48k -ac 1 -ar 44100 -flags:a +bitexact)
mp4_output=(-fflags +bitexact -map_metadata -1 -movflags +faststart)

# label TEXT [SIZE]: a drawtext filter writing TEXT bottom left on a dark box
# (testsrc2 shows its clock top left).
label() {
  echo "drawtext=fontfile=$font:text='$1':x=24:y=h-th-24:fontsize=${2:-30}:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=10"
}

# say WAV SECONDS TEXT...: each TEXT spoken and padded with silence to
# SECONDS, one after the other.
say() {
  local wav=$1 seconds=$2; shift 2
  local inputs=() graph="" n=0 part
  for part in "$@"; do
    espeak-ng -v en-us -s 150 -w "$wav.$n.wav" "$part"
    inputs+=(-i "$wav.$n.wav")
    graph+="[$n:a]aresample=44100,apad,atrim=0:$seconds[p$n];"
    n=$((n + 1))
  done
  for ((i = 0; i < n; i++)); do graph+="[p$i]"; done
  ff "${inputs[@]}" -filter_complex "${graph}concat=n=$n:v=0:a=1[a]" -map "[a]" -c:a pcm_s16le "$wav"
  rm -f "$wav".*.wav
}

# video MP4 SECONDS KBITS NARRATION GRAPH: GRAPH is a filter graph of source
# filters whose output is labelled [v]; the narration is the sound.
video() {
  local mp4=$1 seconds=$2 kbits=$3 narration=$4 graph=$5
  ff -i "$narration" -filter_complex "$graph;[0:a]apad,atrim=0:$seconds[a]" -map "[v]" -map "[a]" -t "$seconds" \
     "${video_codec[@]}" -b:v "${kbits}k" -g $((2 * rate)) "${audio_codec[@]}" "${mp4_output[@]}" "$mp4"
}

# audio M4A SECONDS NARRATION BED: the narration over a quiet sound bed (a
# filter graph of audio sources).
audio() {
  local m4a=$1 seconds=$2 narration=$3 bed=$4
  ff -i "$narration" -filter_complex "$bed,volume=0.15[bed];[0:a]apad[n];[n][bed]amix=inputs=2:duration=shortest:normalize=0,atrim=0:$seconds[a]" \
     -map "[a]" "${audio_codec[@]}" "${mp4_output[@]}" "$m4a"
}

# picture PNG SIZE SOURCE TEXT: one frame of a video source with a caption.
picture() {
  ff -f lavfi -i "$3=s=$2" -vf "$(label "$4" 26)" -frames:v 1 -flags +bitexact -c:v png "$1"
}

# overlay_picture WEBP TEXT: a transparent 240x40 picture with TEXT, for the
# overlay block (all its pictures must share size and pixel format).
overlay_picture() {
  ff -f lavfi -i "color=c=black@0.0:s=240x40,format=rgba" -frames:v 1 \
     -vf "drawtext=fontfile=$font:text='$2':x=10:y=9:fontsize=20:fontcolor=white@0.9:borderw=2:bordercolor=black@0.7" \
     -c:v libwebp -lossless 1 "$1"
}

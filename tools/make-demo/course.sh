# What the demo courses hold: their sources, the devserver folder and the
# media already in the library. Lengths of 4 to 48 s and low bit rates keep
# the whole demo at a few megabytes. Work is split in two lanes (two cores).

# make_sources SRC: narrations, media, pictures and overlay pictures.
make_sources() {
  src=$1
  both moving_sources still_sources
}

moving_sources() {
  say "$src/trailer.wav" 8 "Welcome to the Quillmoret demo. This trailer is on your disk, so it plays at once."
  video "$src/trailer.mp4" 8 160 "$src/trailer.wav" \
    "testsrc2=s=$small:r=$rate,$(label 'Quillmoret Demo  Trailer')[v]"

  say "$src/chapters.wav" 16 "Chapter one. A moving test pattern." "Chapter two. Colour bars." \
    "Chapter three. A fractal, streamed."
  video "$src/chapters.mp4" 48 160 "$src/chapters.wav" \
    "testsrc2=s=$small:r=$rate:d=16,$(label 'Chapter 1  Test pattern')[c1];
     smptebars=s=$small:r=$rate:d=16,$(label 'Chapter 2  Colour bars')[c2];
     mandelbrot=s=$small:r=$rate:maxiter=256,trim=duration=16,setpts=PTS-STARTPTS,$(label 'Chapter 3  Fractal')[c3];
     [c1][c2][c3]concat=n=3:v=1:a=0[v]"

  say "$src/fullhd.wav" 4 "Full HD. Nineteen twenty by ten eighty."
  video "$src/fullhd.mp4" 4 500 "$src/fullhd.wav" \
    "testsrc2=s=1920x1080:r=12,$(label 'Full HD  1920 x 1080' 64)[v]"
}

still_sources() {
  say "$src/fractal.wav" 10 "A fractal zoom. Its low complexity variant is already on your disk."
  video "$src/fractal.mp4" 10 200 "$src/fractal.wav" \
    "mandelbrot=s=$small:r=$rate:maxiter=256:end_pts=300:end_scale=0.1,$(label 'Fractal zoom')[v]"

  say "$src/bars.wav" 8 "Colour bars, from content servers one and four."
  video "$src/bars.mp4" 8 100 "$src/bars.wav" "smptebars=s=$small:r=$rate,$(label 'Colour bars')[v]"

  say "$src/listening.wav" 12 "This is an audio lesson. While it plays, the player shows its picture. It is complete on your disk."
  audio "$src/listening.m4a" 12 "$src/listening.wav" "anoisesrc=color=pink:seed=7:amplitude=0.3:d=12"

  say "$src/tones.wav" 6 "A low tone." "And a higher one."
  audio "$src/tones.m4a" 12 "$src/tones.wav" \
    "sine=f=220:d=6[low];sine=f=440:d=6[high];[low][high]concat=n=2:v=0:a=1"

  say "$src/tuning.wav" 6 "Tuning tone. Four hundred and forty hertz."
  audio "$src/tuning.m4a" 6 "$src/tuning.wav" "sine=f=440:d=6"

  picture "$src/demo-course.png" 640x360 mandelbrot "Quillmoret Demo"
  picture "$src/practice-course.png" 640x360 smptebars "Listening Practice"
  picture "$src/welcome.png" 480x270 testsrc2 "Welcome"
  picture "$src/controls.png" 480x270 smptebars "Controls"
  picture "$src/listening.png" 480x270 mandelbrot "Listening"
  picture "$src/q-pattern.png" 320x180 testsrc2 "?"
  picture "$src/q-bars.png" 320x180 smptebars "?"
  picture "$src/q-fractal.png" 320x180 mandelbrot "?"

  overlay_picture "$src/overlay-name.webp" "Quillmoret Demo"
  overlay_picture "$src/overlay-user.webp" "demo@quill.test"
}

# make_server SRC SERVER SYNC: the devserver folder.
make_server() {
  src=$1
  local server=$2 sync=$3
  local group=$server/groups/$demo_lid
  demo_media=$group/courses/$demo_cid/media
  practice_media=$group/courses/$practice_cid/media
  mkdir -p "$server/img" "$demo_media" "$practice_media"
  echo "30-32" >"$server/player.txt"
  cp "$src"/*.png "$server/img/"

  group_info >"$group/info.json"
  group_user >"$group/user.json"
  echo "{\"$id_online\": 0}" >"$group/waits.json"
  "$quillpack" overlay --period 20 --margin 16 --pos 0:lt,1:rb,0:rt,1:lb -o "$group/overlay.bin" \
    "$src/overlay-name.webp" "$src/overlay-user.webp" >/dev/null

  both pack_shrunk pack_plain
  for id in "$id_trailer" "$id_chapters" "$id_listening" "$id_fullhd" "$id_fractal" "$id_bars" "$id_tones"; do
    measure "$demo_media" "$id"
  done
  measure "$practice_media" "$id_practice_tone"

  demo_info >"$group/courses/$demo_cid/info.json"
  demo_data >"$group/courses/$demo_cid/data.json"
  echo "$sync" >"$group/courses/$demo_cid/sync"
  practice_info >"$group/courses/$practice_cid/info.json"
  practice_data >"$group/courses/$practice_cid/data.json"
  echo "$sync" >"$group/courses/$practice_cid/sync"
}

# Items with a low-complexity variant (re-encoded, the slow part).
pack_shrunk() {
  pack "$demo_media" "$id_chapters" "$src/chapters.mp4" low
  pack "$demo_media" "$id_fullhd" "$src/fullhd.mp4" low
  pack "$demo_media" "$id_fractal" "$src/fractal.mp4" low
}

pack_plain() {
  pack "$demo_media" "$id_trailer" "$src/trailer.mp4"
  pack "$demo_media" "$id_listening" "$src/listening.m4a"
  pack "$demo_media" "$id_bars" "$src/bars.mp4"
  older_copy "$demo_media" 4 "$id_bars" "$src/bars.mp4" 1
  pack "$demo_media" "$id_tones" "$src/tones.m4a"
  pack "$practice_media" "$id_practice_tone" "$src/tuning.m4a"
}

# make_library SERVER LIBRARY: the media of "Quillmoret Demo" already on disk.
# Everything else (the full Full HD, Fractal zoom and Colour bars files, all
# of "Listening Practice") is fetched when played.
make_library() {
  local media=$1/groups/$demo_lid/courses/$demo_cid/media folder=$2/$demo_cid
  on_disk "$media" "$id_trailer.quill" "$folder" complete
  on_disk "$media" "$id_listening.quill" "$folder" complete
  on_disk "$media" "${id_fractal}L.quill" "$folder" complete
  on_disk "$media" "$id_chapters.quill" "$folder" partial
  on_disk "$media" "$id_tones.quill" "$folder" partial
}

# Where the demo's files go: media files in the devserver folder, some of them
# complete or in part in the library folder, and the sizes and durations that
# the course documents quote.

declare -A size_full size_low time_ms

# The header is 186 bytes in file versions 0 and 2, 184 in 1 and 3.
header_length() {
  case $(od -An -tu1 -N1 "$1" | tr -d ' ') in
    0 | 2) echo 186 ;;
    *) echo 184 ;;
  esac
}
# What the course data document quotes as "size": the bytes after the header.
media_size() { echo $(($(stat -c %s "$1") - $(header_length "$1"))); }
# Duration in milliseconds, from the header (offset 14, 4 bytes big-endian).
media_time() { od -An -tu4 --endian=big -j14 -N4 "$1" | tr -d ' '; }

# pack MEDIA_DIR ID SOURCE [low]: ID.quill, and IDL.quill with "low".
pack() {
  local dir=$1 id=$2 source=$3
  mkdir -p "$dir"
  "$quillpack" "$source" "$dir/$id.quill" >/dev/null
  if [ "${4:-}" = low ]; then
    "$quillpack" --low "$source" "$dir/${id}L.quill" >/dev/null
  fi
}

# measure MEDIA_DIR ID: records the sizes and the duration of ID's files for
# the documents; a missing low-complexity file has size 0.
measure() {
  local dir=$1 id=$2
  size_full[$id]=$(media_size "$dir/$id.quill")
  time_ms[$id]=$(media_time "$dir/$id.quill")
  size_low[$id]=0
  if [ -f "$dir/${id}L.quill" ]; then
    size_low[$id]=$(media_size "$dir/${id}L.quill")
  fi
}

# older_copy MEDIA_DIR SERVER ID SOURCE VERSION: content server SERVER's own
# copy of ID.quill, in an older file version with the same media stream.
older_copy() {
  mkdir -p "$1/s$2"
  "$quillpack" --version "$5" "$4" "$1/s$2/$3.quill" >/dev/null
}

# on_disk MEDIA_DIR FILE COURSE_FOLDER complete|partial: puts a copy of the
# server's file into the library's course folder, whole or its first 40 %.
on_disk() {
  local from=$1/$2 to=$3/$2
  mkdir -p "$3"
  case $4 in
    complete) cp "$from" "$to" ;;
    partial) head -c $(($(stat -c %s "$from") * 40 / 100)) "$from" >"$to" ;;
  esac
}

# both FIRST SECOND: runs two functions side by side, one per core; fails when
# either fails.
both() {
  "$1" &
  local first=$!
  "$2" &
  local second=$! failed=0
  wait "$first" || failed=1
  wait "$second" || failed=1
  return $failed
}

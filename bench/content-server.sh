# Sourced by the benchmark scripts: a devserver on loopback serving one course
# with one media file of random bytes, and the helpers that time commands.
# Needs $work (an empty folder) and $build; sets $file, $media_size,
# $group_info, $course, $server, $base, $port, $content_path.

lid=00112233445566778899aabb cid=a0a1a2a3a4a5a6a7a8a9aaab id=5f00000000000000000000b1
segment=0123456789abcdef0123456789abcdef domain=cdn.quill.test
course="$work/server/groups/$lid/courses/$cid"
file="$course/media/$id.quill"
group_info="{\"path\":\"$segment\",\"dom\":\".$domain/\"}"
content_path=".$domain/$lid/$segment/$cid/"

# A version-3 media file of $1 MiB of random bytes, and the documents naming it.
make_course() {
  mkdir -p "$course/media"
  { printf '\x03'; head -c 183 /dev/zero; head -c $(($1 * 1024 * 1024)) /dev/urandom; } > "$file"
  media_size=$(( $(stat -c %s "$file") - 184 ))
  echo "$group_info" > "$work/server/groups/$lid/info.json"
  echo '{"name":"bench"}' > "$course/info.json"
  echo "[{\"type\":\"vid\",\"_id\":\"$id\",\"name\":\"b\",\"size\":[$media_size,0],\"cdn\":[1,0]}]" > "$course/data.json"
}

start_devserver() {
  coproc SERVER { exec "$build/tools/devserver/quillmoret-devserver" "$work/server" 127.0.0.1:0; }
  server=$SERVER_PID
  read -r base <&"${SERVER[0]}"
  port=${base##*:}; port=${port%/}
}

measure() { # prints "wall user+sys" of the whole process, then what it printed
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$work/said"
  awk '{printf "%.2f %.2f", $1, $2 + $3}' "$work/time"
  printf ' %s\n' "$(tr '\n' ' ' <"$work/said")"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

#!/usr/bin/env bash
# Makes the demo courses (docs/demo.md):
#   OUTDIR/server/         a quillmoret-devserver folder: one group, two courses
#   OUTDIR/demo.qlcourse   the course package for that group and its courses
#   OUTDIR/library/        the folder to import into, some media already there
#
#   tools/make-demo.sh OUTDIR [QUILLPACK]
#
# QUILLPACK (argument or environment) is the quill-pack program, by default
# build/tools/quill-pack/quill-pack. The same scripts and tools give the same
# bytes; a stamp in OUTDIR skips the work when none of them changed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/make-demo.sh OUTDIR [QUILLPACK]" >&2
  exit 2
fi
out=${1%/}
quillpack=${2:-${QUILLPACK:-$here/../build/tools/quill-pack/quill-pack}}
[ -x "$quillpack" ] || { echo "make-demo: no quill-pack at $quillpack (build it first)" >&2; exit 1; }
quillpack=$(realpath "$quillpack")
for tool in ffmpeg espeak-ng od sha256sum; do
  command -v "$tool" >/dev/null || { echo "make-demo: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done

source "$here/make-demo/ids.sh"
source "$here/make-demo/media.sh"
source "$here/make-demo/documents.sh"
source "$here/make-demo/layout.sh"
source "$here/make-demo/course.sh"

stamp=$( {
  cat "$here/make-demo.sh" "$here"/make-demo/*
  sha256sum <"$quillpack"
  ffmpeg -version | head -n1
  espeak-ng --version
} | sha256sum | cut -c1-64)

if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  echo "make-demo: $out is up to date"
  exit 0
fi
if { [ -e "$out" ] && [ ! -d "$out" ]; } || { [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -f "$out/.stamp" ]; }; then
  echo "make-demo: $out is not a folder make-demo made; give an empty or new folder" >&2
  exit 1
fi

started=$SECONDS
work=$out.partial
trap 'status=$?; rm -rf "$work"; [ $status -eq 0 ] || echo "make-demo: failed; $out is unchanged" >&2' EXIT
rm -rf "$work"
mkdir -p "$work/src"
make_sources "$work/src"
make_server "$work/src" "$work/server" "$((16#${stamp:0:13}))"
make_library "$work/server" "$work/library"
course_package >"$work/demo.qlcourse"
rm -rf "$work/src"
echo "$stamp" >"$work/.stamp"

rm -rf "$out"
mv "$work" "$out"
echo "make-demo: made $out ($(du -sh "$out" | cut -f1)) in $((SECONDS - started)) s"

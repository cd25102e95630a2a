#!/usr/bin/env bash
# Makes the Windows icon files resources/windows/quillmoret.ico (the program)
# and course-package.ico (course package files) from the same drawings as
# the Linux icons, with ql-render-icon of a build folder (default: build).
# The results are kept in the repository, since a Windows build has no
# SVG renderer of its own at hand; run this again after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target ql-render-icon >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sizes Explorer asks for at the usual display scales.
sizes=(16 20 24 32 40 48 64 256)

make_ico() {
  local svg=$1 ico=$2 pngs=()
  for size in "${sizes[@]}"; do
    "$build/ql-render-icon" "$svg" "$size" "$work/$size.png"
    pngs+=("$work/$size.png")
  done
  # An icon file is a directory of images; each entry here holds a PNG,
  # which Windows reads since Vista.
  python3 - "$ico" "${pngs[@]}" <<'PY'
import struct, sys
out, pngs = sys.argv[1], sys.argv[2:]
images = [open(p, 'rb').read() for p in pngs]
header = struct.pack('<HHH', 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries, data = b'', b''
for image in images:
    width, height = struct.unpack('>II', image[16:24])
    entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(image), offset + len(data))
    data += image
open(out, 'wb').write(header + entries + data)
PY
}

make_ico resources/skin/icon.svg resources/windows/quillmoret.ico
make_ico resources/desktop/application-x-quillmoret-course.svg resources/windows/course-package.ico
echo "resources/windows/quillmoret.ico, resources/windows/course-package.ico"

#!/usr/bin/env bash
# Compiles the Windows platform layer on Linux: MinGW-w64's g++ checks every
# source that a Windows build of platform/ compiles against the Win32 headers
# (Windows 7 API level, as Qt 5.15 supports) and against Debian's Qt 5.15
# headers seen as a Windows build sees them (_WIN32 makes them Q_OS_WIN).
# Syntax and types only: nothing is linked or run (docs/windows.md says what
# this does and does not cover). Also compiles the program's resource script
# (its icons) and checks that no program source outside platform/ includes a
# system header. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=${QL_MINGW_CXX:-x86_64-w64-mingw32-g++}
windres=${QL_MINGW_WINDRES:-x86_64-w64-mingw32-windres}
qt=${QL_QT_INCLUDE:-/usr/include/x86_64-linux-gnu/qt5}
if ! command -v "$cxx" >/dev/null; then
  echo "check-windows: $cxx is missing (Debian package g++-mingw-w64-x86-64, tools/install-deps.sh)" >&2
  exit 1
fi

# The sources of platform/CMakeLists.txt outside its Linux-only block.
mapfile -t sources < <(awk '
  /^else\(\)/ { linux = 1; next }
  /^endif\(\)/ { linux = 0; next }
  !linux { for (i = 1; i <= NF; i++) if ($i ~ /\.cpp$/) print "platform/" $i }' platform/CMakeLists.txt)
if [[ ! " ${sources[*]} " =~ " platform/WindowsPlatform.cpp " ]]; then
  echo "check-windows: platform/CMakeLists.txt lists no WindowsPlatform.cpp outside its Linux block" >&2
  exit 1
fi

# What Qt's CMake files and a 64-bit Windows build define.
flags=(
  -std=c++17 -fsyntax-only -Wall -Wextra -Werror
  -DUNICODE -D_UNICODE -DWIN32 -D_WIN64 -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -DNOMINMAX
  -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_NO_DEBUG
  -Iplatform
  -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
)
failed=0
for source in "${sources[@]}"; do
  if ! "$cxx" "${flags[@]}" "$source"; then
    echo "check-windows: $source does not compile for Windows" >&2
    failed=1
  fi
done

# The resource script with the program's icons for Explorer.
if ! "$windres" resources/windows/quillmoret.rc -O coff -o /dev/null; then
  echo "check-windows: resources/windows/quillmoret.rc does not compile" >&2
  failed=1
fi

# Operating-system headers belong to platform/ alone.
program_folders=(app core engine exam library player downloads settings service resources)
if grep -rnE '^\s*#\s*include\s*<(windows|winsock2?|ws2tcpip|shlobj|shellapi|knownfolders|objbase|unistd|fcntl|dlfcn|pthread|malloc|signal|poll|termios|sys/[a-z_]+|X11/[A-Za-z_]+|xcb/[a-z_]+|dbus/[a-z_-]+)\.h>' \
    "${program_folders[@]}" --include='*.cpp' --include='*.h'; then
  echo "check-windows: the files above include system headers outside platform/" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "check-windows: ${#sources[@]} Windows platform sources and the resource script compile; no system header outside platform/"
exit "$failed"

#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tools and its tests need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  # build
  cmake g++ ninja-build pkg-config ccache clang libclang-rt-14-dev
  # Qt 5.15
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5sql5-sqlite libqt5svg5-dev qtmultimedia5-dev libqt5multimedia5-plugins
  libqt5opengl5-dev
  libxcb1-dev
  # FFmpeg 5.1 and the media tools
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev
  libswresample-dev libswscale-dev ffmpeg
  # the reference course service
  libcpp-httplib-dev libssl-dev libsqlite3-dev
  # resources
  fonttools fonts-roboto-unhinted espeak-ng sox
  # what the program and its tests run against
  xvfb xauth x11-utils xdotool libgl1-mesa-dri pulseaudio pulseaudio-utils dbus-x11
  fonts-dejavu-core curl time sqlite3
  dbus-daemon
  # the install layout and the Debian package, and their checks
  dpkg-dev fakeroot lintian desktop-file-utils appstream xdg-utils
  shared-mime-info libfile-mimeinfo-perl
  # the compile check of the Windows platform layer (tools/check-windows.sh)
  g++-mingw-w64-x86-64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

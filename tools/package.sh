#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program alone in its own
# folder (build-package, or the first argument), with Debian's hardening
# flags, then CPack. Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

build=${1:-build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQL_TOOLS= -DQL_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillmoret
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/quillmoret_*.deb | head -n1)
realpath "$deb"

#!/usr/bin/env bash
# Installs what is missing, builds, starts an X server and a sound server, and
# runs every test. Extra arguments go to ctest (for example -R config).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/session.sh

build=${QL_BUILD_DIR:-build}
ql_build "$build"
ql_start_xvfb
ql_start_pulse
ctest --test-dir "$build" --output-on-failure -j2 "$@"

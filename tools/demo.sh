#!/usr/bin/env bash
# Installs what is missing, builds and starts Quillmoret.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/session.sh

build=${QL_BUILD_DIR:-build}
ql_build "$build" >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  ql_start_xvfb
  echo "No desktop session found: Quillmoret runs on a virtual display ($DISPLAY)."
fi
pactl info >/dev/null 2>&1 || ql_start_pulse || true
"$build/app/quillmoret"

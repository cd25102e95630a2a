#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo courses (once), serves them
# with quillmoret-devserver on a free loopback port, points the program's
# deployment settings at it, adds the courses to the library and starts
# Quillmoret. Closing Quillmoret stops the devserver. See docs/demo.md.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/session.sh

build=${QL_BUILD_DIR:-build}
ql_build "$build" -DQL_TOOLS="devserver;quill-pack;library-import" >/dev/null
QUILLPACK="$build/tools/quill-pack/quill-pack" tools/make-demo.sh "$build/demo"

# The devserver ends with this script: stopped with the session, and its
# standard input (held here) closes even if the script is killed.
coproc DEVSERVER { exec "$build/tools/devserver/quillmoret-devserver" --until-stdin-closes "$build/demo/server" 127.0.0.1:0; }
ql_session_pids+=("$DEVSERVER_PID")
if ! read -r -t 10 -u "${DEVSERVER[0]}" base; then
  echo "The devserver did not start." >&2
  exit 1
fi
base=${base%/}
echo "Demo courses served at $base"

# Settings the user wrote are never replaced; only the demo's own file is.
mark="; written by tools/demo.sh"
data=${XDG_DATA_HOME:-$HOME/.local/share}/Quillmoret
ini=$data/deployment.ini
mkdir -p "$data"
if [ -f "$ini" ] && ! grep -qxF "$mark" "$ini"; then
  echo "Keeping your $ini; for the demo courses it needs service=$base and proxy=$base." >&2
else
  printf '%s\nservice=%s\nproxy=%s\n' "$mark" "$base" "$base" >"$ini"
fi

"$build/tools/library-import/quillmoret-import" "$build/demo/demo.qlcourse" "$build/demo/library"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  ql_start_xvfb
  echo "No desktop session found: Quillmoret runs on a virtual display ($DISPLAY)."
fi
pactl info >/dev/null 2>&1 || ql_start_pulse || true
"$build/app/quillmoret"

#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo courses (once), serves them
# with quillmoret-devserver on a free loopback port, points the program's
# deployment settings at it, adds the courses to the library and starts
# Quillmoret. Closing Quillmoret stops the devserver. See docs/demo.md.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Checking the packages the build needs (a new machine installs them first, a few minutes)..."
tools/install-deps.sh
source tools/session.sh

build=${QL_BUILD_DIR:-build}
log=$build/demo-build.log
mkdir -p "$build"
echo "Building Quillmoret and its demo tools in $build (log: $log)."
echo "The first build on a new machine takes about 5 to 15 minutes on two cores; later runs only rebuild what changed."
# Only what the demo runs: the tests and benchmarks would double the first build.
if ! ql_build "$build" -DQL_TOOLS="devserver;quill-pack;library-import" --target quillmoret \
    --target quillmoret-devserver --target quill-pack --target quillmoret-import >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "The build failed; the whole output is in $log." >&2
  exit 1
fi
echo "Making the demo courses in $build/demo (once; a minute or two the first time)..."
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

echo "Adding the demo courses to the library..."
"$build/tools/library-import/quillmoret-import" "$build/demo/demo.qlcourse" "$build/demo/library"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  ql_start_xvfb
  echo "No desktop session found: Quillmoret runs on a virtual display ($DISPLAY)."
fi
pactl info >/dev/null 2>&1 || ql_start_pulse || true
echo "Starting Quillmoret; closing it ends the demo."
"$build/app/quillmoret"

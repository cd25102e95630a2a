# Sourced by the demo and test scripts: starts what the program needs when the
# machine offers no desktop session: an X server (Xvfb) and a PulseAudio
# server with a null sink. Both are stopped when the calling shell exits.

ql_session_pids=()

ql_stop_session() {
  for pid in "${ql_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${QL_OWN_PULSE:-}" ]; then pulseaudio --kill 2>/dev/null || true; fi
}
trap ql_stop_session EXIT

ql_start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
  ql_session_pids+=("$!")
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  [ -s "$fdfile" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

ql_start_pulse() {
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  if pactl info >/dev/null 2>&1; then return 0; fi
  pulseaudio -D --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=null" --load=module-native-protocol-unix 2>/dev/null
  QL_OWN_PULSE=1
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "PulseAudio did not start" >&2
  return 1
}

# ql_build DIR [CMAKE_OPTION...] [--target TARGET...]
ql_build() {
  local build=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then targets+=(--target "$2"); shift 2; else options+=("$1"); shift; fi
  done
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
}

# Sourced by the scripts that drive the program under a virtual X display.
# Gives them `work`, a scratch folder, and `pids`, processes to stop; at exit
# the processes are stopped, last started first, and the folder removed.
# `start_xvfb WIDTHxHEIGHTxDEPTH` starts a display of our own with a home and
# settings of our own (the program's dialogs in Chinese); `poll` waits for a
# command to succeed.
work="$(mktemp -d)"
pids=()
xvfb_session_cleanup() {
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap xvfb_session_cleanup EXIT

# Waits up to POLL_SECONDS (10) for a command to succeed, trying every 0.1 s.
# An instrumented build starts far slower, so its runs set a longer wait.
poll() {
  for _ in $(seq $((${POLL_SECONDS:-10} * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

start_xvfb() {
  # Xvfb picks a free display number and writes it to fd 3.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  poll test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
}

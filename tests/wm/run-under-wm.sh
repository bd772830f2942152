#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own with the openbox window
# manager running, as users see the program: window captions, focus and
# dialogs come from a real window manager. Usage: run-under-wm.sh PROGRAM [ARGS...]
set -euo pipefail
if [ "${QM_UNDER_WM:-}" != 1 ]; then
  exec env QM_UNDER_WM=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# What openbox says goes to a log shown only when it does not come up.
log=$(mktemp)
wm=
start_wm() {
  openbox --sm-disable >>"$log" 2>&1 &
  wm=$!
}
trap 'kill "$wm" 2>/dev/null || true; rm -f "$log"' EXIT
start_wm
# The window manager is up once it names its check window on the root window.
# On a loaded machine that can take seconds; without it every test would fail
# for a reason that is not theirs, so wait long and say so plainly. Should it
# exit before it is up, it is started again, twice at most.
up=0
starts=1
for _ in $(seq 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    up=1
    break
  fi
  if ! kill -0 "$wm" 2>/dev/null; then
    wait "$wm" 2>/dev/null || echo "run-under-wm.sh: openbox exited with status $? before it was up" >>"$log"
    [ "$starts" -ge 3 ] && break
    starts=$((starts + 1))
    start_wm
  fi
  sleep 0.1
done
if [ "$up" != 1 ]; then
  echo "run-under-wm.sh: openbox did not come up ($starts start(s) in up to 60 seconds); its output:" >&2
  cat "$log" >&2
  exit 1
fi
# A sanitizer build reports leaks of the system libraries the X platform loads.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
QT_QPA_PLATFORM=xcb "$@"

#!/bin/sh
# The real program under Xvfb, driven by xdotool:
#  - in a folder without position files: the "Application Error" box alone,
#    "File not found" on standard error, exit status 1 once the box is closed;
#  - in a folder with them: the frame "Orvane" and no document window; File >
#    Exit from the keyboard ends it with status 0.
# usage: startup_process.sh ORVANE WRITE_POSITION_FILES WORKDIR
# Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -u
orvane=$1
writer=$2
work=$3
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed"; exit 77; }
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }

if [ -z "${DISPLAY:-}" ] || [ "${STARTUP_UNDER_XVFB:-}" != 1 ]; then
  STARTUP_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*"; exit 1; }

# Waits for a window whose name matches, prints its id.
find_window() {
  i=0
  while [ $i -lt 150 ]; do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

rm -rf "$work"
mkdir -p "$work/empty" "$work/data"

# 1. No position files.
cd "$work/empty"
"$orvane" 2>"$work/stderr.txt" &
pid=$!
box=$(find_window "^Application Error$") || { kill $pid; fail "no Application Error box"; }
[ -z "$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null)" ] || fail "a window showed before the error box"
xdotool windowfocus --sync "$box" key Return
wait $pid
status=$?
[ $status -eq 1 ] || fail "exit status $status, expected 1"
grep -q "File not found" "$work/stderr.txt" || fail "standard error lacks File not found: $(cat "$work/stderr.txt")"
echo "ok: missing files -> Application Error, File not found, exit status 1"

# 2. With the position files.
"$writer" "$work/data" || fail "cannot write position files"
cd "$work/data"
"$orvane" 2>"$work/stderr2.txt" &
pid=$!
frame=$(find_window "^Orvane$") || { kill $pid; fail "no frame window"; }
[ -z "$(xdotool search --onlyvisible --name '^Untitled$' 2>/dev/null)" ] || fail "a document window is open at start"
xdotool windowfocus --sync "$frame" key alt+f
sleep 0.3
xdotool key x
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then kill $pid; fail "File > Exit did not end the program"; fi
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status after File > Exit, expected 0"
echo "ok: with the files -> frame without document window, File > Exit, exit status 0"

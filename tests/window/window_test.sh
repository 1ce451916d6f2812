#!/usr/bin/env bash
# The game in a real window under a virtual display (xvfb-run): without a display --window refuses in
# one line; a screenshot has the window's size; a drag and release made with xdotool launches the ball,
# Esc closes the window with the progress stored, and the recording of that play replays headless to
# the same event trace, frame for frame.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"

if [[ "${2:-}" != --inside-display ]]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  env -u DISPLAY -u WAYLAND_DISPLAY "$mowball" --window --frames 5 > "$work/nodisplay.txt" 2>&1
  code=$?
  failures=0
  [[ $code -eq 2 ]] || { echo "FAIL: --window without a display exited $code, expected 2"; failures=1; }
  [[ $(wc -l < "$work/nodisplay.txt") -eq 1 ]] || { echo "FAIL: --window without a display should say so in one line:"; cat "$work/nodisplay.txt"; failures=1; }
  # Window options that cannot work say so in one line and exit 2.
  for args in "--size 12x5" "--size wide" "--headless --screenshot $work/x.png" "--headless --record $work/x.txt"; do
    # shellcheck disable=SC2086
    "$mowball" $args > "$work/bad.txt" 2>&1
    code=$?
    [[ $code -eq 2 && $(wc -l < "$work/bad.txt") -eq 1 ]] || { echo "FAIL: mowball $args exited $code: $(cat "$work/bad.txt")"; failures=1; }
  done
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$mowball" --inside-display "$work" || failures=1
  ((failures)) && exit 1
  echo "window: all checks passed"
  exit 0
fi

work="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# A screenshot is the window's picture at its size.
"$mowball" --window --size 540x960 --frames 20 --store "$work/shot.db" --screenshot "$work/shot.png" > "$work/shot.txt" 2>&1 \
  || fail "the screenshot run exited $?: $(cat "$work/shot.txt")"
[[ -f "$work/shot.png" && $(png_size "$work/shot.png") == 540x960 ]] || fail "the screenshot should be a 540x960 PNG"

# A play by hand: drag and release in the window, wait for the ball to wake the cloner ball, press Esc.
"$mowball" --window --store "$work/play.db" --record "$work/recorded.txt" --screenshot "$work/closed.png" --trace events \
  --trace-ignore OnPassClosestBall > "$work/live.txt" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Mowball$' | head -1)
[[ -n "$window" ]] || { fail "no window appeared"; kill "$pid"; exit 1; }
# The boot scene holds the first second; wait until the course is there.
for _ in $(seq 100); do grep -q "OnNewBallCreated" "$work/live.txt" && break; sleep 0.1; done
sleep 0.5
xdotool mousemove --window "$window" 270 350 mousedown 1
sleep 0.2
xdotool mousemove --window "$window" 276 350
sleep 0.2
xdotool mousemove --window "$window" 280 350
sleep 0.1
xdotool mouseup 1
for _ in $(seq 300); do grep -q "OnClonerBallHit" "$work/live.txt" && break; sleep 0.1; done
xdotool windowfocus --sync "$window" key Escape
wait "$pid"
code=$?
[[ $code -eq 0 ]] || fail "closing with Esc exited $code"
grep -q "^frame [0-9]* OnFirstShot" "$work/live.txt" || fail "the release in the window did not launch: $(head -c 1500 "$work/live.txt")"
grep -q "^frame [0-9]* OnClonerBallHit" "$work/live.txt" || fail "the launched ball did not reach the cloner ball"
[[ -f "$work/closed.png" && $(png_size "$work/closed.png") == 540x960 ]] || fail "closing the window should still write its screenshot"
grep -q "press" "$work/recorded.txt" && grep -q "release" "$work/recorded.txt" || fail "the recording has no press and release"

# The progress was stored: the five clones paid 0.1 each.
"$mowball" --headless --frames 1 --store "$work/play.db" > "$work/after.txt" 2>&1
grep -q "money 0.50" "$work/after.txt" || fail "the store should hold the money earned in the window: $(cat "$work/after.txt")"

# The recording replays headless, event for event, frame for frame.
frames=$(sed -n 's/^# the play ran \([0-9]*\) frames.*/\1/p' "$work/recorded.txt")
[[ "$frames" == "$(sed -n 's/^mowball window: \([0-9]*\) frames.*/\1/p' "$work/live.txt")" ]] \
  || fail "the recording should end with the number of frames the window ran"
"$mowball" --headless --frames "$frames" --input "$work/recorded.txt" --store "$work/replay.db" --trace events \
  --trace-ignore OnPassClosestBall > "$work/replay.txt" 2>&1 || fail "the replay exited $?"
diff <(grep '^frame ' "$work/live.txt") <(grep '^frame ' "$work/replay.txt") > "$work/replay.diff" \
  || fail "the replay's trace differs from the play's: $(head -c 1500 "$work/replay.diff")"

((failures)) && { echo "--- live"; head -50 "$work/live.txt"; echo "--- recorded"; head -30 "$work/recorded.txt"; exit 1; }
exit 0

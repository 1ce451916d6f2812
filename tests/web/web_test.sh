#!/usr/bin/env bash
# The web build plays the same game as the native one:
#   - the headless game for Node prints the native headless run's event trace, line for line;
#   - the page in headless Chromium, given a scripted input in its address, prints the same events in
#     the same order as the native run (the frame of an event may differ a little: the two builds'
#     floating-point maths may round differently);
#   - its last frame, as Chromium shows it, matches the native window's picture of the same frame;
#   - reloaded, the page keeps the money it stored in IndexedDB; without IndexedDB it plays on, saying so once;
#   - its sound waits for the first press and hears every sound from then on;
#   - as a phone plays it (phone_test.js): offline, updated, by touch, on a 100-ball course.
# Usage: tests/web/web_test.sh NATIVE_MOWBALL BUILD_WEB_DIR
set -uo pipefail
mowball="$1"
web="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH=/usr/share/nodejs
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Frames an event may move between the builds before the test calls it a different game.
max_frame_shift=3

input="$here/../e2e/fixtures/two_launches.txt"
frames=400
ignore=OnPassClosestBall

# Node: the whole scripted play and the two-launch script, against the native runs of the same.
for run in "--frames 1500 --seed 1" "--frames $frames --seed 1 --input $input"; do
  # shellcheck disable=SC2086
  "$mowball" --headless $run --store "$work/native.db" --trace events --trace-ignore $ignore > "$work/native.txt" 2>/dev/null \
    || fail "native headless run ($run) exited $?"
  # shellcheck disable=SC2086
  node "$web/mowball-headless.js" --headless $run --store "$work/node.db" --trace events --trace-ignore $ignore \
    > "$work/node.txt" 2>/dev/null || fail "node headless run ($run) exited $?"
  grep -q '^frame ' "$work/native.txt" || fail "the native run ($run) traced no events"
  diff <(grep '^frame ' "$work/native.txt") <(grep '^frame ' "$work/node.txt") > "$work/node.diff" \
    || fail "node's trace ($run) differs from the native one: $(head -c 1500 "$work/node.diff")"
  rm -f "$work"/*.db*
done

# Chromium: the same two launches, then a reload of the page with no input.
"$mowball" --headless --frames "$frames" --seed 1 --input "$input" --store "$work/native.db" --trace events \
  --trace-ignore $ignore > "$work/native.txt" 2>/dev/null || fail "native headless run exited $?"
query="frames=$frames&seed=1&trace=events&trace-ignore=$ignore&input=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read()))' "$input")"
node "$here/browser.js" "$web" "$work" "$query" --reload-query "frames=30" --size 540x960 \
  || fail "the browser run failed"
grep -q '^mowball: first frame at' "$work/console.txt" || fail "the page drew no frame: $(head -c 1500 "$work/console.txt")"
grep -q "^mowball web: $frames frames, scene course1, money 6.00$" "$work/console.txt" \
  || fail "the page should end its run on course1 with 6.00 stored (ten clones and a lava award): $(grep '^mowball web' "$work/console.txt")"
python3 "$here/compare_traces.py" "$work/native.txt" "$work/console.txt" "$max_frame_shift" || fail "the page's trace differs from the native one"

# Its picture against the native window's at the same frame, where a display (or xvfb) is at hand.
if command -v xvfb-run > /dev/null; then
  xvfb-run -a -s "-screen 0 640x1000x24" "$mowball" --window --size 540x960 --frames "$frames" --seed 1 --input "$input" \
    --store "$work/window.db" --screenshot "$work/native.png" > /dev/null 2>&1 || fail "the native window's run exited $?"
  node "$here/compare_pictures.js" "$work/native.png" "$work/screen.png" || fail "the page's picture differs from the native window's"
else
  fail "xvfb-run is missing (scripts/setup installs it)"
fi

# Sound starts at the first press, as a phone's browser allows, and every sound after it is heard: the
# page drops what it mixed in silence before the press, and the launch the press makes sounds later.
mkdir -p "$work/sound"
node "$here/browser.js" "$web" "$work/sound" "frames=240&seed=1&trace=events&trace-ignore=$ignore" \
  --press 270,600,1500 --size 540x960 || fail "the browser run with a press failed"
sound_console="$work/sound/console.txt"
grep -qx 'mowball: sound before the press: suspended' "$sound_console" \
  || fail "before any press the page's sound should wait: $(grep 'sound before' "$sound_console")"
grep -qx 'mowball: sound running' "$sound_console" || fail "the press should start the page's sound"
unlocked=$(sed -n 's/^mowball: sound unlocked at frame \([0-9]*\)$/\1/p' "$sound_console" | head -1)
launched=$(sed -n 's/^frame \([0-9]*\) sound launch$/\1/p' "$sound_console" | head -1)
[[ -n $unlocked && -n $launched && $launched -ge $unlocked ]] \
  || fail "the press's launch (frame ${launched:-none}) should sound after the unlock (frame ${unlocked:-none})"

# The reload read the money back from IndexedDB.
grep -q '^mowball web: 30 frames, scene .*, money 6.00$' "$work/reload.txt" \
  || fail "the reloaded page should have kept 6.00: $(grep '^mowball web' "$work/reload.txt")"
grep -q '^mowball notice: ' "$work/reload.txt" && fail "the reloaded page showed a notice: $(grep '^mowball notice' "$work/reload.txt")"

# Without IndexedDB (private browsing) the game plays on, its progress in memory, with one notice.
node "$here/browser.js" "$web" "$work" "$query" --no-indexeddb --size 540x960 || fail "the browser run without IndexedDB failed"
grep -q "^mowball web: $frames frames, scene course1, money 6.00$" "$work/console.txt" \
  || fail "without IndexedDB the page should still play: $(tail -c 1500 "$work/console.txt")"
[[ $(grep -c '^mowball notice: ' "$work/console.txt") -eq 1 ]] || fail "without IndexedDB the page should show one notice"
grep -q '^mowball notice: .*progress' "$work/console.txt" || fail "the notice should say progress is not kept"

# As a phone plays it: offline after one visit, a newer build at the next start, touch, a big course.
node "$here/phone_test.js" "$web" "$mowball" "$input" || fail "the page as a phone plays it"

if ((failures)); then
  echo "web: $failures failure(s)"
  exit 1
fi
echo "web: all checks passed"

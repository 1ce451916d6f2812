#!/usr/bin/env bash
# --watch in a window: saving the scene file, or a template it uses, reloads the scene (the log names
# the frame); a save that fails the check keeps the old scene playing and shows its problems in the log
# and on screen. The store's tutorial flag, set by the first launch, keeps the tutorial hidden after a
# reload.
set -uo pipefail
mowball="$1" pixel="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/checks.sh"
[[ "${3:-}" == --inside-display ]] || in_display "$0" "$mowball" "$pixel"
work="$4"
# A course of its own, with copies of the templates to save.
course_assets "$work" watched.json
rm "$work/assets/templates" && cp -r "$here/../../assets/templates" "$work/assets/templates"
scene="$work/assets/scenes/watched.json"
cp "$here/../../assets/scenes/course2.json" "$scene"
printf '1.0 press 540 700\n1.05 move 545 700\n1.1 release 545 700\n' > "$work/launch.txt"

"$mowball" --window --scene "$scene" --watch --store "$work/store.db" --input "$work/launch.txt" --frames 3600 \
  --trace events --trace-ignore OnPassClosestBall --screenshot "$work/end.png" > "$work/log.txt" 2>&1 &
pid=$!
wait_for() {  # wait_for PATTERN: until the log has it (or the game has ended)
  while kill -0 "$pid" 2> /dev/null && ! grep -qE "$1" "$work/log.txt"; do sleep 0.1; done
  grep -qE "$1" "$work/log.txt" || fail "the log never showed: $1"
}
save() {  # save FILE SED: rewrite the file in one step, as editors do
  sed "$2" "$1" > "$1.new" && mv "$1.new" "$1"
}
wait_for 'Tutorial Panel hides'
wait_for '^watch: frame [0-9]+: watching .*watched.json and the [0-9]+ templates it uses$'
save "$scene" 's/"numberOfHits": 3/"numberOfHits": 4/'
wait_for '^watch: frame [0-9]+: scenes/watched.json saved, scene reloaded'
save "$work/assets/templates/fence.json" 's/"size": \[12, 2.4, 2.2\]/"size": [12, 2.4, 2.3]/'
wait_for '^watch: frame [0-9]+: templates/fence.json saved, scene reloaded'
save "$scene" 's/"numberOfHits": 4/"numberOfHits": "four"/'
wait_for '^watch: frame [0-9]+: scenes/watched.json saved; .* has 1 problem; the old scene plays on$'
grep -qE '^  scenes/watched.json:[0-9]+: .*numberOfHits' "$work/log.txt" || fail "the log should name the field with the problem"
sleep 0.5
window=$(xdotool search --onlyvisible --name '^Mowball$' | head -1)
[[ -n "$window" ]] && xdotool windowfocus --sync "$window" key Escape
wait "$pid" || fail "the watched window exited $?"
grep -E '^watch' "$work/log.txt"
# Each reload names a later frame than the one before.
frames=($(sed -n 's/^watch: frame \([0-9]*\):.*/\1/p' "$work/log.txt"))
((${#frames[@]} == 4 && frames[0] < frames[1] && frames[1] < frames[2] && frames[2] < frames[3])) \
  || fail "four watch lines in frame order, got frames ${frames[*]}"
# The old scene played on: no scene was loaded after the refused save, and the window ended in it.
after=$(sed -n '/has 1 problem; the old scene plays on/,$p' "$work/log.txt")
grep -q "scene reloaded" <<< "$after" && fail "the refused save should load nothing"
grep -q '^mowball window: [0-9]* frames, scene watched,' "$work/log.txt" || fail "the window should end in the watched scene"
# The tutorial stays hidden over the reloads: the stored flag holds.
[[ $(grep -c 'Tutorial Panel shows' "$work/log.txt") -le 1 ]] || fail "the tutorial showed again after a reload"
# The refused save's notice is on the last frame: the bar's yellow at its lower padding.
read -r r g b <<< "$("$pixel" "$work/end.png" 20 940)"
((r > 230 && g > 200 && b < 170)) || fail "the notice bar should be on screen, the pixel is $r $g $b"
((failures)) && { cat "$work/log.txt" | tail -30; exit 1; }
echo "watch: all checks passed"

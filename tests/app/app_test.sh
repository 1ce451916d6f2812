#!/usr/bin/env bash
# Command-line behaviour of the mowball executable: the build check, the headless run and its errors.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/checks.sh"
new_work
expect_line() {  # expect_line FILE LINE
  grep -qxF -- "$2" "$1" || fail "missing line: $2"
}

# The shipped build checks clean.
"$mowball" --check > "$work/check.txt" 2>&1 || fail "--check of the shipped build exited $?"
scenes=$(grep -o '"scenes/[^"]*"' "$here/../../assets/build.json" | wc -l)
expect_line "$work/check.txt" "checked $scenes scenes of $(cd "$here/../../assets" && pwd)/build.json: no problems"

# A broken build: every problem with its file, line, object, component and field; exit code 1.
"$mowball" --check --build "$here/broken/build.json" > "$work/broken.txt" 2>&1
code=$?
[[ $code -eq 1 ]] || fail "--check of the broken build exited $code, expected 1"
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] || expect_line "$work/broken.txt" "$line"
done < "$here/broken/expected.txt"
expected=$(grep -cv '^#' "$here/broken/expected.txt")
grep -q "^checked 4 scenes of .*: $expected problems$" "$work/broken.txt" || fail "the check should count $expected problems"

# A headless run of the course's first launch: boot, launch, cloner, fence (before its crowd reaches the
# second cloner ball).
"$mowball" --headless --frames 230 --trace events --store "$work/progress.db" \
  --input "$here/../e2e/fixtures/two_launches.txt" > "$work/run.txt" 2>&1 || fail "headless run exited $?"
for event in OnFirstShot "OnClonerBallHit Cloner Ball" OnFenceBreak; do
  grep -q "^frame [0-9]* $event" "$work/run.txt" || fail "the run's trace has no $event"
done
grep -q "money 0.50" "$work/run.txt" || fail "five clones should have paid 0.50"

# The play that scripts/play --scripted runs, with seed 1: its event trace stays as recorded, event for event.
"$mowball" --headless --frames 1500 --seed 1 --store "$work/play.db" --trace events --trace-ignore OnPassClosestBall \
  > "$work/play.txt" 2>&1 || fail "the scripted play exited $?"
grep '^frame ' "$work/play.txt" | diff "$here/fixtures/play_seed1_trace.txt" - > "$work/play.diff" \
  || fail "the scripted play's trace differs from fixtures/play_seed1_trace.txt: $(head -c 2000 "$work/play.diff")"

# The demo scenes check clean through their own build list, and each runs alone with a scripted drag:
# the ball's log shows it set off (the joystick's push, the launcher's kick at the release) and settle.
"$mowball" --check --build "$here/../../assets/demos.json" > "$work/demos.txt" 2>&1 || fail "--check of the demo scenes exited $?"
grep -q "^checked 2 scenes of .*/demos.json: no problems$" "$work/demos.txt" || fail "the demo scenes should check clean"
for demo in "joystick joystick_drag Ball: starts moving at frame" "drag_power drag_power_pull Ball: starts moving at frame 60 from"; do
  read -r scene input moved <<< "$demo"
  "$mowball" --headless --frames 600 --store "$work/demo.db" --scene "$here/../../assets/scenes/demos/$scene.json" \
    --input "$here/../game_input/fixtures/$input.txt" > "$work/$scene.txt" 2>&1 || fail "the $scene demo exited $?"
  grep -q "^$moved" "$work/$scene.txt" || fail "the $scene demo's ball should log: $moved"
  grep -q "^Ball: comes to rest at frame" "$work/$scene.txt" || fail "the $scene demo's ball should come to rest"
done

# The check of one scene file checks that file, not the build.
"$mowball" --check --scene "$here/broken/scenes/layout.json" > "$work/one.txt" 2>&1
[[ $? -eq 1 ]] || fail "--check --scene of a broken scene should exit 1"
grep -q "^scenes/layout.json:6: the scene has no TouchPad" "$work/one.txt" || fail "--check --scene should report the scene's problems"
grep -q "typos.json\|course.json" "$work/one.txt" && fail "--check --scene should check only that scene"
"$mowball" --check --scene "$here/../../assets/scenes/course1.json" > "$work/one.txt" 2>&1 \
  || fail "--check --scene of the shipped course exited $?"
grep -q "course1.json: no problems$" "$work/one.txt" || fail "--check --scene of the shipped course should say no problems"

# The prediction shooters check clean through theirs and play headless with scripted mouse input
# (aim, hold, fire, R, fire).
"$mowball" --check --build "$here/../../assets/prediction_demos.json" > "$work/shooters.txt" 2>&1 \
  || fail "--check of the prediction demos exited $?"
grep -q "^checked 2 scenes of .*prediction_demos.json: no problems$" "$work/shooters.txt" || fail "the prediction demos should check clean"
for demo in shooter_3d shooter_2d; do
  "$mowball" --headless --frames 400 --store "$work/demo.db" --scene "$here/../../assets/scenes/demos/$demo.json" \
    --input "$here/../prediction/fixtures/${demo}_play.txt" > "$work/$demo.txt" 2>&1 || fail "the $demo run exited $?"
  grep -q "^  scene: $demo (build index 0)" "$work/$demo.txt" || fail "the $demo run should end in its own scene"
done

# A build list naming a file outside its folder: refused at its line by the check and by a run, unopened.
mkdir -p "$work/climb"
printf '{"scenes": [\n  "../../../../../../../../etc/passwd"\n]}\n' > "$work/climb/build.json"
"$mowball" --check --build "$work/climb/build.json" > "$work/climb.txt" 2>&1
[[ $? -eq 1 ]] || fail "--check of a build list naming /etc/passwd by climbing should exit 1"
expect_line "$work/climb.txt" "build.json:2: scene file '../../../../../../../../etc/passwd' is outside the assets folder (data files name files by paths relative to it, without leaving it)"
"$mowball" --headless --frames 1 --store "$work/climb.db" --build "$work/climb/build.json" > "$work/climb_run.txt" 2>&1
[[ $? -eq 1 ]] || fail "a run of a build list naming /etc/passwd should exit 1"
grep -q "^build.json:2: scene file .* is outside the assets folder" "$work/climb_run.txt" || fail "the run should refuse the path at its line"
grep -q "malformed\|last read" "$work/climb.txt" "$work/climb_run.txt" && fail "the file outside the assets folder should not be opened"

# Bad options and files: one line, exit code 2.
printf '0.5 move 1 2\nnan press 1 2\n' > "$work/nan.txt"
mkdir -p "$work/a-folder"
bad_runs=(
  "--frames many"
  "--frames ''"
  "--store ''"
  "--input ''"
  "--scene $here/broken/scenes/layout.json --build $here/broken/build.json"
  "--input $work/none.txt"
  "--input $work/a-folder"
  "--input $work/nan.txt"
)
for args in "${bad_runs[@]}"; do
  XDG_DATA_HOME="$work/xdg" eval "\"\$mowball\" --headless --frames 1 --store \"\$work/bad.db\" $args" > "$work/bad.txt" 2>&1
  code=$?
  [[ $code -eq 2 ]] || fail "'$args' should exit 2, exited $code"
  [[ $(wc -l < "$work/bad.txt") -eq 1 ]] || fail "'$args' should print one line: $(cat "$work/bad.txt")"
done

if ((failures)); then
  echo "--- broken check output"; cat "$work/broken.txt"
  exit 1
fi
echo "app: all checks passed"

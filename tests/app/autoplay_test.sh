#!/usr/bin/env bash
# The autoplay plays the shipped campaign: at full skill every course is won by its final fence, the
# later ones paying more than the first, the same seed gives the same table, and at skill 0 a
# course is lost by game over (its third failed launch) and a course ends by the stall rule. A course
# where nothing moves on ends unfinished, --frames caps the play, and the look-ahead copies print nothing.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/checks.sh"
new_work
table() {  # table NAME ARGS...: the autoplay's lines on a fresh store
  local name="$1"; shift
  "$mowball" --autoplay --store "$work/$name.db" "$@" > "$work/$name.out" 2>&1 || fail "autoplay $* exited $?"
  grep -E '^(course|total)' "$work/$name.out" > "$work/$name.txt"
}

table best1 --seed 1
table best2 --seed 1
cat "$work/best1.txt"
courses=$(grep -c '^course ' "$work/best1.txt")
# every course of the build is played once, through the win panels' next buttons
levels=$(( $(grep -o '"scenes/[^"]*"' "$here/../../assets/build.json" | wc -l) - 1 ))
[[ $courses -eq $levels ]] || fail "the autoplay played $courses courses of the build's $levels"
[[ $(grep -c '^course .*: won by final fence, launches [1-5],' "$work/best1.txt") -eq $courses ]] \
  || fail "at full skill every course should be won by its final fence in at most five launches"
grep -q "^total: courses $courses (won by final fence $courses, won by stall 0, lost by game over 0)" "$work/best1.txt" \
  || fail "the total line should count $courses courses won by the final fence"
diff "$work/best1.txt" "$work/best2.txt" > /dev/null || fail "the same seed gave two different tables"
# Difficulty rises along the campaign: the first five courses take at most two launches each, the last
# five take more launches than the first five, and they pay more than three times what the first five pay.
launches=($(sed -n 's/^course [^:]*: .*, launches \([0-9]*\),.*/\1/p' "$work/best1.txt"))
money=($(sed -n 's/^course [^:]*: .*, money \([0-9.]*\),.*/\1/p' "$work/best1.txt"))
for i in 0 1 2 3 4; do
  ((${launches[$i]:-9} <= 2)) || fail "course $((i + 1)) should take at most two launches at full skill, took ${launches[$i]:-none}"
done
awk -v first="${launches[*]:0:5}" -v last="${launches[*]: -5}" \
  'BEGIN { n = split(first, f, " "); split(last, l, " "); for (i = 1; i <= n; ++i) { a += f[i]; b += l[i] } exit !(b > a) }' \
  || fail "the last five courses should take more launches than the first five: ${launches[*]}"
awk -v first="${money[*]:0:5}" -v last="${money[*]: -5}" \
  'BEGIN { n = split(first, f, " "); split(last, l, " "); for (i = 1; i <= n; ++i) { a += f[i]; b += l[i] } exit !(b > 3 * a) }' \
  || fail "the last five courses should pay more than three times the first five: ${money[*]}"

table random --seed 3 --autoplay-skill 0
cat "$work/random.txt"
lost=$(grep -m1 '^course .*: lost by game over, launches 3,' "$work/random.txt")
[[ -n "$lost" ]] || fail "at skill 0 a course should be lost at its third failed launch"
# the game-over panel's restart button plays the same course again
grep -A1 -xF -- "$lost" "$work/random.txt" | tail -1 | grep -q "^${lost%%:*}:" || fail "a lost course should be played again after the restart"
grep -q '^course .*: won by stall,' "$work/random.txt" || fail "at skill 0 with seed 3 a course should end by the stall rule"

# Only the played game logs: one "Disable check ground" per ball announced on a course, every course
# being won by its final fence; the copies that look ahead break final fences too, and stay silent.
"$mowball" --autoplay --seed 1 --store "$work/traced.db" --trace events > "$work/traced.out" 2> "$work/traced.err" \
  || fail "the traced autoplay exited $?"
balls=$(grep -c ' OnNewBallCreated ' "$work/traced.out")
logged=$(grep -c '^Disable check ground$' "$work/traced.err")
((balls > 0 && logged == balls)) || fail "the log should show the played game's $balls balls at the final fences, showed $logged lines"

# Courses where nothing moves on: a scene of one lamp, and course 1 without its interface (no touch
# pad: no launch goes anywhere). Each ends with one unfinished line and the total.
mkdir -p "$work/assets"
ln -s "$here/../../assets/templates" "$work/assets/templates"
echo '{"scenes": ["lamp.json", "bare_course.json"]}' > "$work/assets/build.json"
echo '{"objects": [{"id": "lamp", "name": "Lamp", "components": [{"type": "Light"}]}]}' > "$work/assets/lamp.json"
grep -v 'templates/interface.json\|"overrides": {"interface"' "$here/../../assets/scenes/course1.json" > "$work/assets/bare_course.json"
"$mowball" --check --scene "$work/assets/lamp.json" > /dev/null 2>&1 || fail "the one-lamp scene should check clean"
for scene in lamp bare_course; do
  "$mowball" --autoplay --scene "$work/assets/$scene.json" --store "$work/$scene.db" > "$work/$scene.txt" 2>&1 \
    || fail "the autoplay of $scene exited $?"
  grep -q "^course $scene: unfinished, launches [0-9]*, clones 0, money 0.0, fences 0, frames [0-9]*$" "$work/$scene.txt" \
    || fail "the autoplay of $scene should end with an unfinished line: $(tail -2 "$work/$scene.txt")"
  grep -q "^total: courses 1 (.*, unfinished 1)" "$work/$scene.txt" || fail "the total of $scene should count it unfinished"
done

# A straight tap at the start, what a new player tries first, wins no course: a lone ball that strikes a
# fence of several hits would end it by a stall with nothing earned.
printf '1.0 press 540 700\n1.1 release 540 700\n' > "$work/tap.txt"
for scene in $(grep -o '"scenes/course[0-9]*\.json"' "$here/../../assets/build.json" | tr -d '"'); do
  "$mowball" --headless --scene "$here/../../assets/$scene" --store "$work/tap.db" --input "$work/tap.txt" \
    --frames 1200 --trace events --trace-ignore OnPassClosestBall > "$work/tap.out" 2>&1 || fail "the tap on $scene exited $?"
  grep -q ' OnWinLevel' "$work/tap.out" && fail "a straight tap wins $scene"
  rm -f "$work/tap.db"
done

# --frames caps the campaign: the course in play when it is reached ends unfinished.
"$mowball" --autoplay --seed 1 --frames 300 --store "$work/capped.db" > "$work/capped.txt" 2>&1 || fail "the capped autoplay exited $?"
grep '^course ' "$work/capped.txt" | tail -1 | grep -q '^course course1: unfinished, ' || fail "--frames 300 should end course 1 unfinished"
frames=$(sed -n 's/^total: .*, frames \([0-9]*\)$/\1/p' "$work/capped.txt")
((${frames:-999} > 0 && ${frames:-999} < 300)) || fail "--frames 300 should cap the played frames, played ${frames:-none}"

"$mowball" --autoplay --autoplay-skill 2 > "$work/bad.txt" 2>&1
[[ $? -eq 2 ]] || fail "--autoplay-skill 2 should be refused"

((failures)) && exit 1
echo "autoplay: all checks passed"

#!/usr/bin/env bash
# A small run of the difficulty report: one course, two skills, two seeds. Its CSVs hold one row per
# course and skill whose shares add up to one, the plays file one row per play, and with gnuplot at
# hand the course's chart and the curve are PNGs.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/checks.sh"
new_work
charts=--no-charts
command -v gnuplot > /dev/null && charts=
"$here/../../scripts/course-report" --bin "$mowball" --out "$work/out" --courses course3 --skills 0,1 --seeds 2 --jobs 2 \
  $charts > "$work/table.txt" 2>&1 || fail "course-report exited $?: $(cat "$work/table.txt")"
cat "$work/table.txt"
[[ $(head -1 "$work/out/report.csv") == "course,skill,plays,final,stall,lost,launches,clones,money" ]] \
  || fail "report.csv header: $(head -1 "$work/out/report.csv")"
[[ $(grep -c '^course3,' "$work/out/report.csv") -eq 2 ]] || fail "report.csv should hold course3 at two skills"
[[ $(grep -c '^course3,' "$work/out/plays.csv") -eq 4 ]] || fail "plays.csv should hold four plays"
awk -F, 'NR > 1 { s = $4 + $5 + $6; if (s < 0.99 || s > 1.01 || $3 != 2) bad = 1 } END { exit bad }' "$work/out/report.csv" \
  || fail "every row's shares should add up to one over two plays"
# a share is the plays of that outcome over the plays; a mean, over the plays
for skill in 0.0 1.0; do
  want=$(awk -F, -v k=$skill '$1 == "course3" && $2 == k { n[$4]++; l += $5; c += $6 }
    END { printf "%.1f,%.1f,%.1f,%.1f,%.1f", n["final"] / 2, n["stall"] / 2, (n["lost"] + n["unfinished"]) / 2, l / 2, c / 2 }' "$work/out/plays.csv")
  grep -q "^course3,$skill,2,$want," "$work/out/report.csv" || fail "course3 at skill $skill: shares should be $want"
done
cmp -s "$work/out/course3.csv" <(head -1 "$work/out/report.csv"; grep '^course3,' "$work/out/report.csv") \
  || fail "course3.csv should hold course3's rows of report.csv"
if [[ -z "$charts" ]]; then
  for png in course3.png curve.png; do
    [[ $(head -c 8 "$work/out/$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is no PNG"
  done
fi
((failures)) && exit 1
echo "course report: all checks passed"

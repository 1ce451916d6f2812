#!/usr/bin/env bash
# --map draws a small course from above: each piece is listed at the pixel its place in the course
# gives (12 pixels a metre, +Z up the picture, +X to the right), labelled, and the picture shows the
# piece's own colour there.
set -uo pipefail
mowball="$1" pixel="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/checks.sh"
new_work
course_assets "$work" map_course.json
cp "$here/fixtures/map_course.json" "$work/assets/scenes/"

xvfb-run -a "$mowball" --map "$work/assets/scenes/map_course.json" --out "$work/map.png" > "$work/map.txt" 2>&1 \
  || fail "--map exited $?: $(cat "$work/map.txt")"
cat "$work/map.txt"
at() {  # at KIND LABEL: "x y" of the listed piece
  sed -n "s/^map: $1 \"$2\" at \([0-9]*\),\([0-9]*\)$/\1 \2/p" "$work/map.txt"
}
read -r sx sy <<< "$(at 'start ball' start)"
[[ -n "${sx:-}" ]] || { echo "FAIL: no start ball listed"; exit 1; }
# piece, label, metres across (x) and along (z) from the start ball
while read -r kind label dx dz; do
  label="${label//_/ }"
  read -r x y <<< "$(at "$kind" "$label")"
  [[ -n "${x:-}" ]] || { fail "no $kind \"$label\" listed"; continue; }
  awk -v x="$x" -v y="$y" -v sx="$sx" -v sy="$sy" -v dx="$dx" -v dz="$dz" \
    'BEGIN { ex = sx + 12 * dx; ey = sy - 12 * dz; exit !((x - ex) ^ 2 <= 4 && (y - ey) ^ 2 <= 4) }' \
    || fail "$kind \"$label\" at $x,$y, expected $dx m across and $dz m along from the start ball at $sx,$sy"
done <<'PIECES'
cloner Cloner_Ball 3 6
fence Fence_x4 0 12
lava Lava -4 16
ramp Ramp 0 20
wall Wall_Left -6.25 10
wall Wall_Right 6.25 10
PIECES
colour() {  # colour KIND LABEL TEST: the picture's pixel at the piece passes the awk test on r g b
  read -r x y <<< "$(at "$1" "$2")"
  [[ -n "${x:-}" ]] || return
  read -r r g b <<< "$("$pixel" "$work/map.png" "$x" "$y")"
  awk -v r="$r" -v g="$g" -v b="$b" "BEGIN { exit !($3) }" || fail "$1 \"$2\" at $x,$y is $r $g $b, not $3"
}
colour lava Lava 'r > 100 && g < r / 2 && b < 60'  # the theme's lava, crust or glow
colour cloner 'Cloner Ball' 'r > 200 && g > 170 && b < 100'
colour wall 'Wall Left' 'r > 110 && r < 170 && b > r'
colour 'start ball' start 'r > 200 && g > 200 && b > 200'

"$mowball" --out "$work/x.png" > /dev/null 2>&1
[[ $? -eq 2 ]] || fail "--out without --map should be refused"
((failures)) && exit 1
echo "map: all checks passed"

#!/usr/bin/env bash
# A window whose store file stops taking sets plays on and shows the notice along its bottom edge; a
# window on a store that takes them shows none. The file may not grow past 40 KiB (the system refuses
# the writes, as a full disk does): not room for every payment of the play. The capped play's
# screenshot goes out through a pipe, which the cap does not cover, so the picture's size does not matter.
set -uo pipefail
mowball="$1"
png_pixel="$2"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../support/checks.sh"
[[ "${3:-}" == --inside-display ]] || in_display "$0" "$mowball" "$png_pixel"
work="$4"
play() {  # play NAME [capped]: the first launches of course 1 in a 270x480 window
  local run=("$mowball" --window --size 270x480 --frames 300 --store "$work/$1.db" \
    --input "$here/../e2e/fixtures/two_launches.txt" --screenshot "$work/$1.png")
  if [[ -n "${2:-}" ]]; then
    run[${#run[@]} - 1]=/dev/fd/3
    (trap '' XFSZ; ulimit -f 40; export MESA_SHADER_CACHE_DISABLE=true; exec "${run[@]}") 3>&1 > "$work/$1.txt" 2>&1 \
      | cat > "$work/$1.png"
  else
    "${run[@]}" > "$work/$1.txt" 2>&1
  fi
}
yellow() { awk '{ exit !($1 > 240 && $2 > 205 && $2 < 240 && $3 > 120 && $3 < 155) }' <<< "$1"; }  # #ffe08a

play full capped || fail "the window on a store that stops taking sets exited $?: $(head -c 1500 "$work/full.txt")"
grep -q "cannot write key 'playerMoney'" "$work/full.txt" || fail "the capped play should have failed a set: $(head -c 1500 "$work/full.txt")"
play fine || fail "the window on a good store exited $?"
# Two points of the bar's lower padding, below its text: 4 pixels above its bottom edge, 8 above the window's.
for x in 30 135; do
  shown=$("$png_pixel" "$work/full.png" "$x" 467) || fail "cannot read the capped screenshot"
  yellow "$shown" || fail "the capped window should show the notice's yellow at ($x, 467), not $shown"
  plain=$("$png_pixel" "$work/fine.png" "$x" 467) || fail "cannot read the good screenshot"
  yellow "$plain" && fail "the window on a good store should show no notice at ($x, 467)"
done
((failures)) && exit 1
echo "store notice: all checks passed"

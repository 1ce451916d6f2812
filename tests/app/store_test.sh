#!/usr/bin/env bash
# The progress store from the command line: a file that stops taking sets does not stop play, and a
# second game on a store that a running game holds does not start.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
holder=""
trap '[[ -n "$holder" ]] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
source "$here/../support/checks.sh"
money() { sed -n 's/^  progress (.*): money \([0-9.]*\),.*/\1/p' "$1"; }

# A first run writes its progress; a second run may not let the file grow past 12 KiB (the system
# refuses the writes, as a full disk does). It plays its 600 frames, warns once, and the file keeps
# what it took: it opens clean, with at least the first run's money.
"$mowball" --headless --store "$work/full.db" > "$work/first.txt" 2>&1 || fail "the first run exited $?"
(trap '' XFSZ; ulimit -f 12; exec "$mowball" --headless --store "$work/full.db") > "$work/capped.txt" 2>&1
code=$?
[[ $code -eq 0 ]] || fail "the run on a store that stops taking sets exited $code: $(head -c 2000 "$work/capped.txt")"
grep -q "^mowball headless: 600 frames" "$work/capped.txt" || fail "the capped run should play its 600 frames"
[[ $(grep -c "cannot write key 'playerMoney'" "$work/capped.txt") -eq 1 ]] || fail "the capped run should warn once"
"$mowball" --headless --frames 1 --store "$work/full.db" > "$work/after.txt" 2>&1 || fail "the run after exited $?"
grep -q "not a readable store" "$work/after.txt" && fail "the store should open clean after the capped run"
first=$(money "$work/first.txt") capped=$(money "$work/capped.txt") kept=$(money "$work/after.txt")
awk -v f="$first" -v c="$capped" -v k="$kept" 'BEGIN { exit !(f > 0 && k >= f && k <= c) }' \
  || fail "the file should keep what it took: first run $first, capped run $capped (in memory), file $kept"

# A game holds its store from the start: this one waits for its input on a pipe while holding it.
mkfifo "$work/input"
"$mowball" --headless --frames 60 --store "$work/held.db" --input "$work/input" > "$work/holder.txt" 2>&1 &
holder=$!
for _ in $(seq 100); do [[ -s "$work/held.db" ]] && break; sleep 0.05; done
"$mowball" --headless --store "$work/held.db" > "$work/second.txt" 2>&1
code=$?
[[ $code -eq 2 ]] || fail "the second game on a held store exited $code, expected 2"
[[ $(wc -l < "$work/second.txt") -eq 1 ]] || fail "the second game should say why in one line: $(cat "$work/second.txt")"
grep -qxF "mowball: progress store '$work/held.db' is in use by another running game; one store file serves one game at a time" \
  "$work/second.txt" || fail "the second game's line: $(cat "$work/second.txt")"
echo "0.5 move 540 700" > "$work/input"
wait "$holder" || fail "the holding game exited $?"
holder=""
"$mowball" --headless --frames 1 --store "$work/held.db" > "$work/third.txt" 2>&1 || fail "a game after the holder exited $?"

[[ $failures -eq 0 ]] && echo "all store command-line checks passed"
exit $((failures > 0))

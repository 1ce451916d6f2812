#!/usr/bin/env bash
# The game's sound, heard through SDL's disk driver (which writes the mixed output to a file): the
# sounds of the two-launch script stay as recorded, frame for frame; the recording is silent before
# the first launch, loud in the cloner's burst and never reaches full scale; after a press on the
# HUD's speaker button the same play is silent throughout, in a later run too.
set -uo pipefail
mowball="$1"
here="$(cd "$(dirname "$0")" && pwd)"
script="$here/../e2e/fixtures/two_launches.txt"
source "$here/../support/checks.sh"
new_work

play() {  # play STORE RECORDING TRACE [options...]: the two-launch script, recorded by the disk driver
  local store=$1 recording=$2 trace=$3; shift 3
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" "$mowball" --headless --frames 600 --store "$store" \
    --input "$script" --trace events --trace-ignore OnPassClosestBall "$@" > "$trace" 2>&1 \
    || fail "the recorded play exited $?: $(tail -3 "$trace")"
}

# --- Sound on (a fresh store) ---
play "$work/on.db" "$work/on.raw" "$work/on.txt"
grep ' sound ' "$work/on.txt" | diff "$here/fixtures/two_launches_sounds.txt" - > "$work/sounds.diff" \
  || fail "the two-launch script's sounds differ from fixtures/two_launches_sounds.txt: $(head -c 1500 "$work/sounds.diff")"

# The recording against the frames of the trace: each frame mixes 735 samples (1/60 s at 44100 Hz),
# and the sounds started in frame N are first heard in the samples from N * 735 on.
python3 - "$work/on.raw" "$work/on.txt" <<'PY' || fail "the recording with sound on"
import math, struct, sys
raw, trace = sys.argv[1], sys.argv[2]
data = open(raw, "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data)
frames = {}
for line in open(trace):
    parts = line.split()
    if len(parts) == 4 and parts[2] == "sound":
        frames.setdefault(parts[3], int(parts[1]))
per_frame = 735
launch, pop = frames["launch"], frames["clonerPop"]
def window(first, last):  # the samples that carry the sounds of frames first..last
    return s[first * per_frame:(last + 1) * per_frame]
def rms(part):
    return math.sqrt(sum(v * v for v in part) / len(part)) / 32768
ok = True
def check(cond, what):
    global ok
    if not cond:
        print("  " + what)
        ok = False
check(len(s) >= 600 * per_frame, "the recording holds %d samples, fewer than 600 frames" % len(s))
before = window(0, launch - 1)
check(max(map(abs, before)) == 0, "not silent before the first launch (frame %d)" % launch)
burst = rms(window(pop, pop + 14))
check(burst > 0.05, "the cloner burst (frames %d-%d) is quiet: rms %.3f" % (pop, pop + 14, burst))
peak = max(map(abs, s)) / 32768
check(peak < 0.95, "the recording reaches %.3f of full scale" % peak)
check(rms(window(launch, launch + 20)) > 0.02, "the launch is not heard")
sys.exit(0 if ok else 1)
PY

# --- Sound off: the speaker button pressed once, in a run before ---
"$mowball" --headless --frames 120 --store "$work/off.db" --input "$here/fixtures/press_sound_button.txt" \
  --trace events --trace-ignore OnPassClosestBall > "$work/press.txt" 2>&1 || fail "the button press run exited $?"
grep -q '^frame [0-9]* button Sound Button -> SoundBoard.ToggleSound$' "$work/press.txt" \
  || fail "the press did not reach the speaker button: $(grep '^frame' "$work/press.txt" | head -5)"
play "$work/off.db" "$work/off.raw" "$work/off.txt"
grep -q ' sound clonerPop$' "$work/off.txt" || fail "with the sound off the trace should still show the sounds"
python3 - "$work/off.raw" <<'PY' || fail "the recording with sound off"
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data)
loud = max(map(abs, s)) if s else 0
if len(s) < 600 * 735 or loud != 0:
    print("  %d samples, loudest %d: not silent throughout" % (len(s), loud))
    sys.exit(1)
PY

if ((failures)); then
  echo "--- sound on"; grep '^frame' "$work/on.txt" | head -40
  echo "$failures failure(s)"
  exit 1
fi
echo "sound tests passed"

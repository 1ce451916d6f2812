/*
 * Picks a buzz length from a traced event's name, 0 meaning none, so the stored switch is read
 * just for cues.
 */
#include "apps/mowball/web/HapticCues.h"

namespace mowball {

void HapticCues::TakeLine(const std::string& line) {
  TracedEvent e;
  if (ReadTracedEvent(line, e)) {
    const int ms = e.name == "OnFenceBreak" ? kFenceBurstMs : e.name == "OnClonerBallHit" ? kClonerWakeMs : 0;
    if (ms > 0 && _store.GetInt(soundOnPrefName, game::ProgressDefaults::soundOn) != 0) _pulse(ms);
  }
  if (_forward) *_forward << line << "\n";
}

}  // namespace mowball

/*
 * Gathers written characters until a newline, then pulses if the line reports a matching event and
 * the stored setting allows it, and forwards the line.
 */
#include "HapticCues.h"

#include <sstream>

namespace mowball {

int HapticCues::overflow(int c) {
  // Returning eof would signal failure, so not_eof reports success.
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  if (c == '\n') EndLine();
  else _line.push_back(static_cast<char>(c));
  return c;
}

void HapticCues::EndLine() {
  std::istringstream in(_line);
  std::string word, event;
  long frame = 0;
  if (in >> word && word == "frame" && in >> frame >> event) {
    const int ms = event == "OnFenceBreak" ? kFenceBurstMs : event == "OnClonerBallHit" ? kClonerWakeMs : 0;
    if (ms > 0 && _store.GetInt(soundOnPrefName, 1) != 0) _pulse(ms);
  }
  if (_forward) *_forward << _line << "\n";
  _line.clear();
}

}  // namespace mowball

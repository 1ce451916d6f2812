/*
 * Writes one line per event to the stream; events in the ignored set are neither written nor
 * counted.
 */
#include "game/common/EventTrace.h"

namespace game {

void EventTrace::Write(long frame, std::string_view event, const std::string& argument) {
  if (_ignored.count(event)) return;
  _out << "frame " << frame << " " << event;
  if (!argument.empty()) _out << " " << argument;
  _out << "\n";
  ++_lines;
}

}  // namespace game

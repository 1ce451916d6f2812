/*
 * Stores each readable trace line as an event and forwards lines, readable or not, except ignored
 * events.
 */
#include "EventLog.h"

namespace mowball {

void EventLog::TakeLine(const std::string& line) {
  TracedEvent e;
  if (ReadTracedEvent(line, e)) {
    // Forwarding comes before the move below, which empties the name it tests.
    if (_forward && !_ignored.count(e.name)) *_forward << line << "\n";
    _events.push_back(std::move(e));
  } else if (_forward) {
    *_forward << line << "\n";
  }
}

}  // namespace mowball

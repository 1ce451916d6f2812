/*
 * Gathers the characters written to the stream into lines and turns each finished line into a
 * record.
 */
#include "EventLog.h"

#include <sstream>

namespace mowball {

int EventLog::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  if (c == '\n') EndLine();
  else _line.push_back(static_cast<char>(c));
  return c;
}

void EventLog::EndLine() {
  TracedEvent e;
  std::istringstream in(_line);
  std::string word;
  if (in >> word && word == "frame" && in >> e.frame >> e.name) {
    std::getline(in >> std::ws, e.argument);
    // The ignore list affects forwarding only: an ignored event is still recorded for Events().
    if (_forward && !_ignored.count(e.name)) *_forward << _line << "\n";
    _events.push_back(std::move(e));
  } else if (_forward) {
    *_forward << _line << "\n";
  }
  _line.clear();
}

}  // namespace mowball

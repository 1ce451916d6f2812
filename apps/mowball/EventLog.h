#pragma once
// Reads the game's event trace as it is written: every line ("frame N Event argument") is kept as a
// record for a player program until it takes them, and passed on to a stream when the user asked for
// the trace.
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TraceLines.h"

namespace mowball {

class EventLog final : public TraceLineReader {
 public:
  /// `forward`: where the lines go on to (nullptr: nowhere); `ignored`: events not forwarded.
  EventLog(std::ostream* forward, std::set<std::string, std::less<>> ignored)
      : _forward(forward), _ignored(std::move(ignored)) {}
  /// The events written since the last call; the log keeps none of them after.
  std::vector<TracedEvent> Take() { return std::exchange(_events, {}); }
  /// Stops forwarding (a look-ahead copy of the game must not print).
  void Silence() { _forward = nullptr; }

 protected:
  void TakeLine(const std::string& line) override;

 private:
  std::ostream* _forward;
  std::set<std::string, std::less<>> _ignored;
  std::vector<TracedEvent> _events;
};

}  // namespace mowball

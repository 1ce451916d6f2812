#pragma once
// Prints every hub event as it is raised: frame number, event name and argument, one line each.
// Added to the engine by `mowball --trace events`.
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "engine/runtime/EngineSystem.h"

namespace game {

class EventTrace : public engine::EngineSystem {
 public:
  explicit EventTrace(std::ostream& out, std::set<std::string, std::less<>> ignored = {})
      : _out(out), _ignored(std::move(ignored)) {}
  void Write(long frame, std::string_view event, const std::string& argument);
  long Lines() const { return _lines; }

 private:
  std::ostream& _out;
  std::set<std::string, std::less<>> _ignored;  // events left out (one raised every frame drowns the rest)
  long _lines = 0;
};

}  // namespace game

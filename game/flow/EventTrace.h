#pragma once
// Prints every hub event as it is raised: frame number, event name and argument, one line each.
// Added to the engine by `mowball --trace events`.
#include <ostream>
#include <string>
#include <string_view>

#include "engine/runtime/EngineSystem.h"

namespace game {

class EventTrace : public engine::EngineSystem {
 public:
  explicit EventTrace(std::ostream& out) : _out(out) {}
  void Write(long frame, std::string_view event, const std::string& argument);
  long Lines() const { return _lines; }

 private:
  std::ostream& _out;
  long _lines = 0;
};

}  // namespace game

#pragma once
// One log line the first time a component finds a piece of scene data missing; the component then
// skips the step that needs it. Keeps a damaged course playable and its log readable.
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

class LogOnce {
 public:
  /// Logs "<object>: <what>" once; returns false so callers can write `if (!x) return missing.Warn(...)`.
  bool Warn(const engine::Component& where, const std::string& what) {
    if (!_logged) {
      _logged = true;
      engine::Log::Warning(where.GetGameObject().Name() + ": " + what);
    }
    return false;
  }
  bool Logged() const { return _logged; }

 private:
  bool _logged = false;
};

}  // namespace game

#pragma once
// Whether the interface has an element selected (a press on a button selects it before the game's
// per-frame steps run). A scene without an event system has nothing selectable, so it reads as
// nothing selected; the caller's LogOnce notes the missing event system the first time.
#include "engine/runtime/Engine.h"
#include "engine/ui/EventSystem.h"
#include "game/common/LogOnce.h"

namespace game {

inline bool InterfaceHasSelection(const engine::Component& who, LogOnce& missingEventSystem) {
  engine::EventSystem* events = engine::EventSystem::Current(who.GetEngine());
  if (!events) {
    missingEventSystem.Warn(who, "no interface event system in the scene; treating nothing as selected");
    return false;
  }
  return events->CurrentSelectedGameObject() != nullptr;
}

}  // namespace game

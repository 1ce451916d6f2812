#include "engine/ui/InterfaceSystem.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void InterfaceSystem::UpdateLayout() {
  // A root canvas lays out only its own tree: the order does not matter. The canvases visited are on
  // active objects, and laying out makes, activates and destroys nothing, so no list is copied out
  // and their switch is all that is left to check.
  _engine.ForEachUnordered<Canvas>([](Canvas* canvas) {
    if (canvas->Enabled() && canvas->IsRootCanvas()) canvas->UpdateLayout();
  });
}

void InterfaceSystem::OnBeforeFrameSteps() {
  UpdateLayout();
  if (EventSystem* events = EventSystem::Current(_engine)) events->ProcessPointers(_engine.GetInput());
}

void InterfaceSystem::RemoveClickListener(ButtonClickListener& listener) {
  auto it = std::find(_clickListeners.begin(), _clickListeners.end(), &listener);
  if (it != _clickListeners.end()) _clickListeners.erase(it);
}

}  // namespace engine

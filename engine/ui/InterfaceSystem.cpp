#include "engine/ui/InterfaceSystem.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void InterfaceSystem::UpdateLayout() {
  // A root canvas lays out only its own tree: the order does not matter.
  for (Canvas* canvas : _engine.FindAllUnordered<Canvas>())
    if (canvas->IsRootCanvas() && canvas->IsActiveAndEnabled()) canvas->UpdateLayout();
}

void InterfaceSystem::OnBeforeFrameSteps() {
  UpdateLayout();
  if (EventSystem* events = EventSystem::Current(_engine)) events->ProcessPointers(_engine.GetInput());
}

}  // namespace engine

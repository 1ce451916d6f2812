#include "engine/ui/InterfaceSystem.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void InterfaceSystem::UpdateLayout() {
  for (Canvas* canvas : _engine.FindAll<Canvas>())
    if (canvas->IsRootCanvas() && canvas->IsActiveAndEnabled()) canvas->UpdateLayout();
}

void InterfaceSystem::OnBeforeFrameSteps() {
  UpdateLayout();
  if (EventSystem* events = EventSystem::Current(_engine)) events->ProcessPointers(_engine.GetInput());
}

}  // namespace engine

#include "engine/render/RenderDataSystem.h"

#include "engine/render/GroundMask.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace engine {

void RenderDataSystem::OnAfterFrameSteps() {
  float dt = _engine.GetTime().DeltaTime();
  // Each system simulates on its own (its own random stream): the order does not matter.
  for (ParticleSystem* p : _engine.FindAllUnordered<ParticleSystem>())
    if (p->Enabled()) p->Simulate(dt);  // found on active objects, and simulating activates nothing
  GroundMask* mask = nullptr;
  for (GroundMask* m : _engine.FindAll<GroundMask>())
    if (m->Enabled()) {
      mask = m;
      break;
    }
  if (!mask) return;
  // Strokes only raise cells to the larger coverage: their order does not matter either.
  for (GroundBrush* brush : _engine.FindAllUnordered<GroundBrush>())
    if (brush->Enabled()) brush->Stroke(*mask, dt);
}

}  // namespace engine

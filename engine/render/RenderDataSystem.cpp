#include "engine/render/RenderDataSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"

namespace engine {

void RenderDataSystem::OnAfterFrameSteps() {
  float dt = _engine.GetTime().DeltaTime();
  for (ParticleSystem* p : _engine.FindAll<ParticleSystem>())
    if (p->IsActiveAndEnabled()) p->Simulate(dt);
}

}  // namespace engine

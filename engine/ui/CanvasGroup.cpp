/*
 * Multiplies group alphas up the parent chain on each call: a 0.5 group inside another 0.5 gives
 * 0.25.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    for (CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) a *= g->alpha;
  return a;
}

}  // namespace engine

#pragma once
// Fades (and optionally makes click-through) everything on its object and below.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  /// Multiplies the alpha of every graphic on this object and its descendants (nested groups multiply).
  float alpha = 1;
  /// When false, the elements below let pointer presses pass through to what lies underneath.
  bool blocksRaycasts = true;

  /// The product of the alphas of the groups on `object` and its ancestors.
  static float EffectiveAlpha(const GameObject& object);
};

}  // namespace engine

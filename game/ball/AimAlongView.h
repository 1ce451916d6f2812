#pragma once
// Turns the aim a ball is handed so that it points the way the player looks: after a corner the view
// has already turned down the next stretch, while a clone (made unrotated) or a ball that kept its
// last aim points along the stretch it came up.
#include "engine/runtime/Engine.h"

namespace game {

/// Aims within this many degrees of the view are left as they are.
constexpr float kAimAlongViewTolerance = 0.1f;

/// Turns `pivot` about the vertical so that its aim (from its parent ball toward its child 1, the aim
/// tip) lies along the view's heading on the ground. The view is the live virtual camera's, which is
/// where a blend in progress is heading, else the main camera's. Returns the turn in degrees (0 when
/// nothing was turned: no view, a view or aim straight down, or an aim already along the view).
float TurnAimAlongView(engine::Engine& engine, engine::Transform& pivot);

}  // namespace game

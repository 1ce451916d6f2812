#pragma once
// Which interface element lies under a screen point. Elements are the objects with a RectTransform on
// active, enabled canvases; an element catches the pointer when it carries an enabled Image or Text that
// is a raycast target, or an enabled pointer handler, and no CanvasGroup above it lets presses through.
// The topmost is the one on the canvas of higher sortingOrder, then the one later in hierarchy order.
#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;

/// The topmost element catching the pointer at `screenPoint` (pixels), or nullptr.
GameObject* RaycastInterface(Engine& engine, Vec2 screenPoint);
/// Where pointer notifications for a hit land: `hit` or its nearest ancestor (up to its root canvas)
/// carrying an active, enabled pointer handler; nullptr if none.
GameObject* PointerTargetOf(GameObject* hit);

}  // namespace engine

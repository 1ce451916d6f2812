#pragma once
// The interface's event system: the current selection and the routing of pointer presses, drags and
// releases to interface elements. The engine's InterfaceSystem runs it once per frame, before the
// per-frame steps of components, so a press on a button has selected it when they read the selection.
//
// Rules: a press goes to the topmost element under the pointer that handles pointer notifications
// (the element hit, or its nearest handling ancestor); a press on a selectable element selects it, any
// other press clears the selection. Drags and the release of a pointer go to the element that received
// its press, wherever the pointer is; a release over that same element is also a click.
#include <map>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Input;
struct PointerState;

class EventSystem : public Component {
 public:
  GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
  void SetSelectedGameObject(GameObject* object) { _selected = object; }

  /// The first event system on an active object, in hierarchy order; nullptr if none.
  static EventSystem* Current(Engine& engine);

  /// Routes this frame's pointer changes (called by the engine's InterfaceSystem).
  void ProcessPointers(const Input& input);
  /// The element that received the press of a pointer that is still down, or nullptr.
  GameObject* PressTarget(int pointerId) const;

 private:
  struct PressRecord {
    Ref<GameObject> target;  // empty when the press hit no handling element
    Vec2 lastPosition{0};
  };
  void Press(const PointerState& pointer);
  void Release(int pointerId, Vec2 position, bool mayClick);
  std::map<int, PressRecord> _presses;
  Ref<GameObject> _selected;
};

}  // namespace engine

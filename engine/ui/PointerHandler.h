#pragma once
// Pointer notifications from the event system. Components that want them also derive from
// PointerHandler; the event system finds them on the element under the pointer.
#include "engine/core/Math.h"

namespace engine {

/// One pointer notification: which pointer, where (pixels from the screen's bottom-left), and its
/// movement since the previous notification to the same element (drags).
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0};
  Vec2 delta{0};
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// A pointer went down on this element.
  virtual void OnPointerPress(const PointerEvent&) {}
  /// A pointer that went down on this element moved (wherever it now is).
  virtual void OnPointerDrag(const PointerEvent&) {}
  /// A pointer that went down on this element went up (wherever it now is).
  virtual void OnPointerRelease(const PointerEvent&) {}
  /// A pointer that went down on this element went up over it again.
  virtual void OnPointerClick(const PointerEvent&) {}
  /// Whether a press on this element makes it the event system's selection.
  virtual bool IsSelectable() const { return false; }
};

}  // namespace engine

#pragma once
// The layout rectangle of an interface element, beside its object's Transform. Anchors (fractions of the
// parent's rectangle), pivot and anchored position place the element in its parent; the event system and
// the canvases write the result into the Transform's local position whenever these inputs change, so
// code and tweens may move the Transform freely in between. The inputs are set through the setters
// below, which tell the interface that a layout is due (a canvas whose tree, rectangles and screen stay
// as they were is not walked again). Sizes are in canvas units: on overlay and
// camera-space canvases a unit covers the root canvas's scale factor in screen pixels (1 without a scaler).
#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class ComponentRegistry;

class RectTransform final : public Component {
 public:
  /// The corners of the anchor box, as fractions of the parent's rectangle.
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  /// The point of the element's own rectangle that the layout places, as fractions of its size.
  Vec2 Pivot() const { return _pivot; }
  /// Offset of the pivot from the anchor reference point.
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  /// Size added to the span of the anchors (the plain size when both anchors coincide).
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vec2 value) { Set(_anchorMin, value); }
  void SetAnchorMax(Vec2 value) { Set(_anchorMax, value); }
  /// Both anchors at one point.
  void SetAnchors(Vec2 value) { Set(_anchorMin, value), Set(_anchorMax, value); }
  void SetPivot(Vec2 value) { Set(_pivot, value); }
  void SetAnchoredPosition(Vec2 value) { Set(_anchoredPosition, value); }
  void SetSizeDelta(Vec2 value) { Set(_sizeDelta, value); }

  /// The rectangle in the object's local space, relative to the pivot (width and height in canvas units).
  Rect GetRect() const;
  /// Corners in world space: bottom-left, top-left, top-right, bottom-right. On overlay canvases the
  /// world coordinates are screen pixels.
  std::array<Vec3, 4> WorldCorners() const;
  /// Corners in screen pixels, in the order of WorldCorners; nullopt when the element is on no canvas,
  /// its canvas has no camera to project with, or a corner lies behind that camera.
  std::optional<std::array<Vec2, 4>> ScreenCorners() const;
  /// Whether a screen point (pixels) lies on the element's rectangle as shown on screen.
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  /// The nearest canvas on this object or its ancestors; nullptr outside canvases.
  Canvas* GetCanvas() const;

  /// Writes the position the layout gives into the Transform's local x and y if the layout inputs (or
  /// the parent's rectangle) changed since the last write. Does nothing without a parent rectangle.
  void ApplyLayout();

  /// The scene-file fields "anchorMin", "anchorMax", "pivot", "anchoredPosition" and "sizeDelta".
  static void Register(ComponentRegistry& registry);

 private:
  void Set(Vec2& field, Vec2 value);
  const RectTransform* ParentRectTransform() const;
  bool IsScreenCanvasRoot() const;
  struct Applied {
    bool valid = false;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    Rect parentRect;
  };
  Applied _applied;
  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _anchoredPosition{0};
  Vec2 _sizeDelta{100};
};

}  // namespace engine

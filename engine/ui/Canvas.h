#pragma once
// The root of a tree of interface elements. An overlay canvas is the screen itself, its units are
// pixels; a camera-space canvas is the screen placed `planeDistance` in front of its render camera
// (without a camera it behaves as an overlay); a world-space canvas is a rectangle in the scene, placed
// by its own Transform and RectTransform. Higher sortingOrder is drawn on top and takes presses first.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class InterfaceSystem;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

template <>
struct EnumValues<RenderMode> {
  static constexpr RenderMode list[] = {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera, RenderMode::WorldSpace};
};

class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// The render camera (camera space) or the camera that views a world-space canvas (default: the main camera).
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;

  /// True when no ancestor carries a canvas.
  bool IsRootCanvas() const;
  /// The outermost canvas of this canvas's tree (itself for a root).
  Canvas* RootCanvas();
  /// Whether this canvas maps its units straight to screen pixels (overlay, or camera space without a camera).
  bool IsPixelSpace() const;
  /// The camera that projects this canvas to the screen; nullptr for pixel-space canvases or when none exists.
  Camera* ProjectionCamera() const;
  /// The screen size in screen units (pixels of the engine's screen).
  Vec2 ScreenSize() const;
  /// Screen units per canvas unit: a CanvasScaler's factor on a root canvas on the screen, else 1.
  float ScaleFactor() const;
  /// The screen measured in canvas units: the rectangle of a root canvas on the screen.
  Vec2 CanvasSize() const { return ScreenSize() / ScaleFactor(); }
  /// The screen point (pixels) of a world point of this canvas's tree; nullopt behind the camera or without one.
  std::optional<Vec2> WorldToScreen(Vec3 worldPoint) const;

  /// For a root canvas: places it on the screen (overlay: world = pixels; camera space: in front of the
  /// camera, scaled so a canvas unit covers ScaleFactor() pixels) and lays out every element below it,
  /// unless its tree, every rectangle and its own rectangle on the screen are as at its last layout.
  void UpdateLayout();

  /// Lays out after the camera rig has moved the camera, so the frame's end state is consistent.
  int ExecutionOrder() const override { return 20000; }
  void OnAfterAllUpdates() override;

 private:
  void PlaceOnScreen();

  // Whether an ancestor carries a canvas, as of the object model's structure version.
  mutable bool _isRoot = true;
  mutable std::uint64_t _rootCheckedAt = 0;
  // The elements UpdateLayout lays out, in tree order, as of the structure version _laidOutAt.
  std::vector<RectTransform*> _laidOut;
  std::uint64_t _laidOutAt = 0;
  // What the last layout met: the structure version, the rectangles set so far (the interface's count)
  // and, for a canvas on the screen, its rectangle there.
  struct LaidOutWith {
    std::uint64_t structure = 0;
    std::uint64_t rectanglesSet = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Rect screenRect;
  };
  LaidOutWith _laidOutWith;
  InterfaceSystem* _interface = nullptr;
};

}  // namespace engine

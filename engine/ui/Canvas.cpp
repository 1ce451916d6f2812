#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
  const std::uint64_t structure = GetEngine().GetObjects().StructureVersion();
  // The walk up the parents is repeated only after the structure version changes; any number of
  // calls in between cost one comparison.
  if (_rootCheckedAt == structure) return _isRoot;
  _isRoot = true;
  for (const Transform* t = GetTransform().Parent(); t && _isRoot; t = t->Parent())
    if (t->GetGameObject().GetComponent<Canvas>()) _isRoot = false;
  _rootCheckedAt = structure;
  return _isRoot;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::IsPixelSpace() const {
  return renderMode == RenderMode::ScreenSpaceOverlay || (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera);
}

Camera* Canvas::ProjectionCamera() const {
  if (IsPixelSpace()) return nullptr;
  if (Camera* c = worldCamera.Get()) return c;
  return Camera::Main(GetEngine());
}

Vec2 Canvas::ScreenSize() const {
  const Screen& s = GetEngine().GetScreen();
  return {float(s.width), float(s.height)};
}

// A nested canvas returns 1 because its root's scale already reaches it through the parent
// transforms.
float Canvas::ScaleFactor() const {
  if (renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return 1;
  const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>();
  return scaler ? scaler->ScaleFactor(ScreenSize()) : 1;
}

std::optional<Vec2> Canvas::WorldToScreen(Vec3 worldPoint) const {
  if (IsPixelSpace()) return Vec2(worldPoint);
  Camera* camera = ProjectionCamera();
  if (!camera) return std::nullopt;
  Vec3 s = camera->WorldToScreenPoint(worldPoint);
  // A depth of zero or less is not in front of the camera, so the projected x and y would mislead
  // hit tests.
  if (s.z <= 0) return std::nullopt;
  return Vec2(s);
}

void Canvas::PlaceOnScreen() {
  Transform& t = GetTransform();
  Vec3 position, scale;
  Quat rotation = IdentityQuat();
  if (IsPixelSpace()) {
    position = Vec3(ScreenSize() * 0.5f, 0);
    scale = Vec3(ScaleFactor());
  } else {
    // The reference holds here: UpdateLayout keeps world-space canvases out, and a camera-space
    // canvas without a camera counts as pixel space.
    const Camera& camera = *worldCamera;
    const Transform& ct = camera.GetTransform();
    float height = ScreenSize().y > 0 ? ScreenSize().y : 1;
    // World units per screen pixel at the plane. With a 60 degree field of view, distance 100 and
    // height 1080: 2 * 100 * 0.577 / 1080, about 0.107.
    float unit = 2 * planeDistance * std::tan(camera.fieldOfView * 0.5f * kDegToRad) / height;
    position = ct.Position() + ct.Forward() * planeDistance;
    rotation = ct.Rotation();
    scale = Vec3(unit * ScaleFactor());
  }
  // Writing only on change keeps the pose version still while nothing moves.
  if (t.Position() != position || t.Rotation() != rotation) t.SetPositionAndRotation(position, rotation);
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

namespace {
// The elements below `parent` that have a rectangle to be laid out in, depth first: an element whose
// parent has no RectTransform is never moved by the layout.
void CollectLaidOut(const Transform& parent, std::vector<RectTransform*>& out) {
  const bool parentHasRect = parent.GetGameObject().GetComponent<RectTransform>() != nullptr;
  for (Transform* child : parent.Children()) {
    if (parentHasRect)
      if (RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>()) out.push_back(rt);
    CollectLaidOut(*child, out);
  }
}
}  // namespace

void Canvas::UpdateLayout() {
  if (!IsRootCanvas()) return;
  if (renderMode != RenderMode::WorldSpace) PlaceOnScreen();
  // The list holds while the tree's structure does; laying out changes no structure.
  const std::uint64_t structure = GetEngine().GetObjects().StructureVersion();
  if (_laidOutAt != structure) {
    _laidOut.clear();
    CollectLaidOut(GetTransform(), _laidOut);
    _laidOutAt = structure;
  }
  if (_laidOut.empty()) return;  // a label's canvas: a text on an object without a rectangle
  // Every input of the layout is the tree, the rectangles (set through their setters) and the root's
  // own rectangle, which for a canvas on the screen is the screen in canvas units.
  if (!_interface) _interface = GetEngine().GetSystem<InterfaceSystem>();
  LaidOutWith now{structure, _interface ? _interface->RectanglesSet() : 0, renderMode, {}};
  if (renderMode != RenderMode::WorldSpace)
    if (const RectTransform* own = GetGameObject().GetComponent<RectTransform>()) now.screenRect = own->GetRect();
  if (_interface && now.structure == _laidOutWith.structure && now.rectanglesSet == _laidOutWith.rectanglesSet &&
      now.renderMode == _laidOutWith.renderMode && now.screenRect == _laidOutWith.screenRect)
    return;
  for (RectTransform* rt : _laidOut) rt->ApplyLayout();
  _laidOutWith = now;
}

// A second layout in the frame; InterfaceSystem runs one before the frame steps so that pointer
// hits see placed elements.
void Canvas::OnAfterAllUpdates() { UpdateLayout(); }

}  // namespace engine

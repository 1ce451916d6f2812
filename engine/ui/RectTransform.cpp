#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceSystem.h"

namespace engine {

const RectTransform* RectTransform::ParentRectTransform() const {
  Transform* parent = GetTransform().Parent();
  return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsScreenCanvasRoot() const {
  const Canvas* c = GetGameObject().GetComponent<Canvas>();
  return c && c->IsRootCanvas() && c->renderMode != RenderMode::WorldSpace;
}

Rect RectTransform::GetRect() const {
  // A root canvas on the screen is the screen, centred on its transform.
  if (IsScreenCanvasRoot()) {
    Vec2 s = GetGameObject().GetComponent<Canvas>()->CanvasSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  Vec2 size = _sizeDelta;
  if (const RectTransform* parent = ParentRectTransform()) size += parent->GetRect().Size() * (_anchorMax - _anchorMin);
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  Rect r = GetRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Canvas* RectTransform::GetCanvas() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

std::optional<std::array<Vec2, 4>> RectTransform::ScreenCorners() const {
  Canvas* canvas = GetCanvas();
  if (!canvas) return std::nullopt;
  Canvas* root = canvas->RootCanvas();
  std::array<Vec2, 4> out;
  auto world = WorldCorners();
  for (int i = 0; i < 4; ++i) {
    auto p = root->WorldToScreen(world[std::size_t(i)]);
    if (!p) return std::nullopt;
    out[std::size_t(i)] = *p;
  }
  return out;
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
  auto corners = ScreenCorners();
  if (!corners) return false;
  // A rectangle with no area on screen (no size, or scaled to zero while it waits to pop in) shows
  // nothing; every point would pass the edge test below, so it must not catch the pointer anywhere.
  float twiceArea = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    Vec2 a = (*corners)[i], b = (*corners)[(i + 1) % 4];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  if (std::abs(twiceArea) < 1e-6f) return false;
  // The projected rectangle is a convex quad: the point is inside when it lies on the same side of every edge.
  bool anyPositive = false, anyNegative = false;
  for (std::size_t i = 0; i < 4; ++i) {
    Vec2 a = (*corners)[i], b = (*corners)[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    anyPositive = anyPositive || cross > 0;
    anyNegative = anyNegative || cross < 0;
  }
  return !(anyPositive && anyNegative);
}

void RectTransform::ApplyLayout() {
  const RectTransform* parent = ParentRectTransform();
  if (!parent || IsScreenCanvasRoot()) return;
  Rect pr = parent->GetRect();
  if (_applied.valid && _applied.anchorMin == _anchorMin && _applied.anchorMax == _anchorMax && _applied.pivot == _pivot &&
      _applied.anchoredPosition == _anchoredPosition && _applied.parentRect == pr)
    return;
  Vec2 low = pr.Min() + _anchorMin * pr.Size();
  Vec2 high = pr.Min() + _anchorMax * pr.Size();
  Vec2 at = low + (high - low) * _pivot + _anchoredPosition;
  Transform& t = GetTransform();
  t.SetLocalPosition({at.x, at.y, t.LocalPosition().z});
  _applied = {true, _anchorMin, _anchorMax, _pivot, _anchoredPosition, pr};
}

void RectTransform::Set(Vec2& field, Vec2 value) {
  if (field == value) return;
  field = value;
  if (InterfaceSystem* ui = GetEngine().GetSystem<InterfaceSystem>()) ui->RectangleSet();
}

// Scene files and copies write the fields of components that have not been laid out yet; a new
// component changes the tree's structure, which lays its canvas out again.
void RectTransform::Register(ComponentRegistry& registry) {
  registry.Add<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::_anchorMin)
      .Field("anchorMax", &RectTransform::_anchorMax)
      .Field("pivot", &RectTransform::_pivot)
      .Field("anchoredPosition", &RectTransform::_anchoredPosition)
      .Field("sizeDelta", &RectTransform::_sizeDelta);
}

}  // namespace engine

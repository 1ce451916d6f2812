/*
 * Runs short-lived interface images as simple particles. Spawn creates an object and records its
 * motion; Step then moves, fades and finally destroys it. Speeds are kept in canvas units and
 * become pixels only when the position is changed, so the owner passes the current scale on each
 * step.
 */
#include "game/feel/ScreenPieces.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScreenPieces::Spawn(engine::Engine& engine, engine::GameObject& layer, engine::Vec2 at, engine::Vec2 velocity,
                         engine::Color color, const PieceLook& look) {
  engine::GameObject& piece = engine.CreateObject("Piece", layer.GetTransform());
  piece.AddComponent<engine::RectTransform>().SetSizeDelta(look.size);
  auto& image = piece.AddComponent<engine::Image>();
  image.color = color;
  image.sprite = look.sprite;
  // Flying pieces must not catch pointer input meant for the interface beneath them.
  image.raycastTarget = false;
  PlaceOnScreen(piece, at);
  _pieces.push_back({&piece, velocity, look.gravity, look.drag, color, 0, look.lifetime});
}

void ScreenPieces::Step(engine::Engine& engine, float dt, float pixelsPerUnit) {
  for (Piece& p : _pieces) {
    engine::GameObject* object = p.object.Get();
    if (!object) continue;
    p.age += dt;
    p.velocity += p.gravity * dt;
    // With drag 2 and a step of 0.05 seconds, 0.9 of the speed remains. The floor at zero keeps a
    // long step from reversing the motion.
    p.velocity *= std::max(0.0f, 1 - p.drag * dt);
    engine::Transform& t = object->GetTransform();
    t.SetPosition(t.Position() + engine::Vec3(p.velocity * dt * pixelsPerUnit, 0));
    if (auto* image = object->GetComponent<engine::Image>())
      image->color.a = p.color.a * std::clamp(2 * (1 - p.age / p.lifetime), 0.0f, 1.0f);
    if (p.age >= p.lifetime) engine.Destroy(*object);
  }
  // Records are removed after the loop, since erasing inside it would invalidate the iteration.
  // This also drops pieces whose object was destroyed elsewhere.
  std::erase_if(_pieces, [](const Piece& p) { return !p.object.Get() || p.age >= p.lifetime; });
}

std::vector<engine::Vec2> ScreenPieces::Positions() const {
  std::vector<engine::Vec2> out;
  for (const Piece& p : _pieces)
    if (const engine::GameObject* o = p.object.Get()) out.emplace_back(o->GetTransform().Position());
  return out;
}

void PlaceOnScreen(engine::GameObject& element, engine::Vec2 at) {
  if (auto* rect = element.GetComponent<engine::RectTransform>()) rect->ApplyLayout();
  element.GetTransform().SetPosition(engine::Vec3(at, 0));
}

engine::GameObject& LayerOf(const engine::Ref<engine::GameObject>& layer, const engine::Component& owner) {
  engine::GameObject* l = layer.Get();
  return l ? *l : owner.GetGameObject();
}

float PixelsPerUnit(const engine::GameObject& layer) {
  const auto* rect = layer.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace game

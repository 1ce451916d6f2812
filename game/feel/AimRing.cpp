/*
 * Keeps one flat quad under the aimed ball. The hub handler only records the ball and the current
 * frame number; the late update compares that number with its own frame to show, hide and place
 * the ring. The pass must therefore come before this component's late update in the same frame,
 * which is why its execution order is so high.
 */
#include "game/feel/AimRing.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void AimRing::OnEnable() { Subscriptions::Subscribe(*this); }
void AimRing::OnDisable() { Subscriptions::Unsubscribe(*this); }

void AimRing::OnFirstFrame() {
  engine::GameObject& ring = GetEngine().CreateObject("Aim Ring", GetGameObject().GetScene());
  auto& mesh = ring.AddComponent<engine::MeshRenderer>();
  mesh.primitive = engine::PrimitiveType::Quad;
  mesh.texture = texture;
  mesh.color = color;
  ring.GetTransform().SetRotation(engine::EulerZXY(engine::Vec3(90, 0, 0)));
  ring.SetActive(false);
  _ring = &ring;
}

void AimRing::PassClosestBall(engine::GameObject* pivot) {
  if (!pivot) return;
  // The pivot is a child of the ball, so its parent is the object to follow.
  engine::Transform* ball = pivot->GetTransform().Parent();
  if (!ball) return;
  _ball = &ball->GetGameObject();
  _passedFrame = GetEngine().GetTime().FrameCount();
}

void AimRing::OnAfterAllUpdates() {
  engine::GameObject* ring = _ring.Get();
  if (!ring) return;
  engine::GameObject* ball = _ball.Get();
  // A pass counts for its own frame only: one made in frame 50 no longer shows the ring in frame
  // 51.
  const bool shown = ball && _passedFrame == GetEngine().GetTime().FrameCount();
  if (ring->ActiveSelf() != shown) ring->SetActive(shown);
  if (!shown) return;
  _time += GetEngine().GetTime().DeltaTime();
  // With the default size 1.7 and pulse 0.08 the width swings between about 1.56 and 1.84.
  const float width = size * (1 + pulse * std::sin(_time * 5));
  ring->GetTransform().SetPosition(ball->GetTransform().Position() - engine::Vec3(0, groundOffset, 0));
  ring->GetTransform().SetLocalScale(engine::Vec3(width, width, 1));
}

void AimRing::Register(engine::ComponentRegistry& registry) {
  registry.Add<AimRing>("AimRing")
      .Field("texture", &AimRing::texture)
      .Field("color", &AimRing::color)
      .Field("size", &AimRing::size)
      .Field("pulse", &AimRing::pulse)
      .Field("groundOffset", &AimRing::groundOffset);
}

}  // namespace game

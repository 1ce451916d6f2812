/*
 * Turns a cloner hit into a ring of sparks on the interface. The world position is projected once
 * at the hit, so the sparks do not follow the ball or camera afterwards. ScreenPieces then owns
 * their motion, which OnEveryFrame drives.
 */
#include "game/feel/WakeSparks.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void WakeSparks::OnEnable() { Subscriptions::Subscribe(*this); }
void WakeSparks::OnDisable() { Subscriptions::Unsubscribe(*this); }

void WakeSparks::ClonerBallHit(engine::GameObject* cloner) {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!cloner || !camera) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(cloner->GetTransform().Position());
  // A point behind the camera has no meaningful place on screen, so it gets no sparks.
  if (screen.z <= 0) return;
  const PieceLook look{{24, 24}, lifetime, {0, -1800}, 0, "textures/disc.png"};
  for (int i = 0; i < count; ++i) {
    // Each spark gets a random angle within its own equal sector, which avoids gaps and clumps.
    // With 16 sparks, number 4 flies between 90 and 112.5 degrees.
    const float angle = 6.2831853f * (float(i) + _random.Range(0.0f, 1.0f)) / float(count);
    const float speed = _random.Range(minSpeed, maxSpeed);
    // One mix serves all three channels, so the colour stays on the line between color and
    // colorVariation.
    const float mix = _random.Range(0.0f, 1.0f);
    const engine::Color c{color.r + (colorVariation.r - color.r) * mix, color.g + (colorVariation.g - color.g) * mix,
                          color.b + (colorVariation.b - color.b) * mix, 1};
    _sparks.Spawn(GetEngine(), LayerOf(layer, *this), engine::Vec2(screen), speed * engine::Vec2(std::cos(angle), std::sin(angle)), c,
                  look);
  }
}

void WakeSparks::OnEveryFrame() {
  if (_sparks.Alive() > 0) _sparks.Step(GetEngine(), GetEngine().GetTime().DeltaTime(), PixelsPerUnit(LayerOf(layer, *this)));
}

void WakeSparks::Register(engine::ComponentRegistry& registry) {
  registry.Add<WakeSparks>("WakeSparks")
      .Field("layer", &WakeSparks::layer)
      .Field("count", &WakeSparks::count)
      .Field("minSpeed", &WakeSparks::minSpeed)
      .Field("maxSpeed", &WakeSparks::maxSpeed)
      .Field("lifetime", &WakeSparks::lifetime)
      .Field("color", &WakeSparks::color)
      .Field("colorVariation", &WakeSparks::colorVariation);
}

}  // namespace game

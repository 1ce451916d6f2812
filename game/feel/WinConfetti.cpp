/*
 * Launches all the confetti in one burst whenever the component is enabled, without listening to a
 * hub event. OnEveryFrame then steps the pieces until none is left.
 */
#include "game/feel/WinConfetti.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

void WinConfetti::OnEnable() {
  engine::GameObject& host = LayerOf(layer, *this);
  const auto* rect = host.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  const engine::Vec2 screen = canvas ? canvas->ScreenSize() : engine::Vec2(1080, 1920);
  // Drag 2 against gravity 900 lets the fall approach 450 units per second, so pieces drift
  // instead of plunging.
  const PieceLook look{{26, 16}, lifetime, {0, -900}, 2.0f};
  // The size is in canvas units and the screen in pixels: 26 units at scale 1.5 make a margin of
  // 39 pixels.
  const float margin = look.size.x * PixelsPerUnit(host);  // every piece starts wholly on the screen
  for (int i = 0; i < count; ++i) {
    // Pieces start in the lowest fifth of the screen: at height 1920 and scale 1, y lies between
    // 26 and 384.
    const engine::Vec2 at(_random.Range(margin, screen.x - margin), _random.Range(margin, screen.y * 0.2f));
    const engine::Vec2 velocity(_random.Range(-350.0f, 350.0f), _random.Range(minSpeed, maxSpeed));
    // Colours are dealt in turn; an empty list gives the default colour and avoids a modulo by
    // zero.
    const engine::Color c = colors.empty() ? engine::Color{} : colors[std::size_t(i) % colors.size()];
    _pieces.Spawn(GetEngine(), host, at, velocity, c, look);
  }
}

void WinConfetti::OnEveryFrame() {
  if (_pieces.Alive() > 0) _pieces.Step(GetEngine(), GetEngine().GetTime().DeltaTime(), PixelsPerUnit(LayerOf(layer, *this)));
}

void WinConfetti::Register(engine::ComponentRegistry& registry) {
  registry.Add<WinConfetti>("WinConfetti")
      .Field("layer", &WinConfetti::layer)
      .Field("count", &WinConfetti::count)
      .Field("lifetime", &WinConfetti::lifetime)
      .Field("minSpeed", &WinConfetti::minSpeed)
      .Field("maxSpeed", &WinConfetti::maxSpeed)
      .Field("colors", &WinConfetti::colors);
}

}  // namespace game

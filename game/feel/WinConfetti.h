#pragma once
// Confetti over the win panel: when the panel it sits on is shown, a shower of coloured pieces is
// thrown up from below the panel and drifts down across the screen.
#include <vector>

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "game/feel/ScreenPieces.h"

namespace game {

class WinConfetti : public engine::Behaviour {
 public:
  /// The overlay layer the confetti is drawn on (outside the panel, so the panel's pop does not scale it).
  engine::Ref<engine::GameObject> layer;
  int count = 70;
  float lifetime = 2.4f;
  /// Upward launch speed range, canvas units per second.
  float minSpeed = 2000;
  float maxSpeed = 3000;
  std::vector<engine::Color> colors{{1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};

  const ScreenPieces& Pieces() const { return _pieces; }

  void OnEnable() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  ScreenPieces _pieces;
  engine::Random _random{11};
};

}  // namespace game

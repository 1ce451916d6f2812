#pragma once
// Small flat pieces flying over the interface (sparks, confetti): images made under a layer of an
// overlay canvas, moved in screen pixels with their own speed and gravity, faded out over their life
// and destroyed at its end. Randomness comes from the owner's own stream, never the game's.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"

namespace game {

struct PieceLook {
  engine::Vec2 size{24, 24};  // canvas units
  float lifetime = 0.6f;
  engine::Vec2 gravity{0, -1500};  // canvas units per second squared
  float drag = 0;                   // share of the speed lost per second (air for confetti)
  std::string sprite;               // a picture under assets/; empty: a flat piece
};

class ScreenPieces {
 public:
  /// Makes one piece under `layer` at screen point `at` (pixels) with velocity `velocity` (canvas units
  /// per second) and colour `color`.
  void Spawn(engine::Engine& engine, engine::GameObject& layer, engine::Vec2 at, engine::Vec2 velocity,
             engine::Color color, const PieceLook& look);
  /// Moves and fades every piece by `dt` seconds; `pixelsPerUnit` is the canvas's scale factor.
  void Step(engine::Engine& engine, float dt, float pixelsPerUnit);
  int Alive() const { return int(_pieces.size()); }
  /// Screen position of every live piece, oldest first.
  std::vector<engine::Vec2> Positions() const;

 private:
  struct Piece {
    engine::Ref<engine::GameObject> object;
    engine::Vec2 velocity;
    engine::Vec2 gravity;
    float drag = 0;
    engine::Color color;
    float age = 0, lifetime = 1;
  };
  std::vector<Piece> _pieces;
};

/// Puts a new interface element at screen point `at` (pixels) and keeps it there: the layout is
/// applied first, so its first pass does not pull the element back to its anchors.
void PlaceOnScreen(engine::GameObject& element, engine::Vec2 at);

/// The layer a component draws on: `layer` when set, else the component's own object.
engine::GameObject& LayerOf(const engine::Ref<engine::GameObject>& layer, const engine::Component& owner);

/// The scale factor of the canvas `layer` lies on (1 when it lies on none).
float PixelsPerUnit(const engine::GameObject& layer);

}  // namespace game

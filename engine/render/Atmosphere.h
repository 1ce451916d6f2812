#pragma once
// The look of a course that is not one object's: the sky's gradient, the fog toward the horizon, the
// ambient light and the colours of the shaded surfaces (MeshRenderer::surface). The renderer takes the
// first enabled one; a course without one keeps the camera's background colour and no fog.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Atmosphere : public Behaviour {
 public:
  Color skyColor{0.36f, 0.62f, 0.92f, 1};
  /// The sky at the horizon, and the colour distant meshes fade to.
  Color horizonColor{0.78f, 0.88f, 0.96f, 1};
  /// Metres from the camera where the fog begins and where it is complete.
  float fogStart = 40;
  float fogEnd = 140;
  /// Ambient light from above and from below.
  Color ambientSky{0.50f, 0.54f, 0.62f, 1};
  Color ambientGround{0.28f, 0.26f, 0.22f, 1};
  /// Grass surfaces: long grass, and grass the ground mask marks as mown.
  Color grassColor{0.30f, 0.56f, 0.22f, 1};
  Color mownColor{0.52f, 0.78f, 0.36f, 1};
  /// Wall surfaces: their sides and their top.
  Color wallColor{0.56f, 0.55f, 0.58f, 1};
  Color capColor{0.80f, 0.79f, 0.76f, 1};
  /// Lava surfaces: the cool crust and the hot glow between.
  Color lavaCrust{0.55f, 0.08f, 0.02f, 1};
  Color lavaGlow{1.0f, 0.72f, 0.18f, 1};
};

}  // namespace engine

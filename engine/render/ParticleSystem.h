#pragma once
// A simple emitter: while playing it emits `rate` particles per second at its object's world position,
// each flying off in a random direction at `speed` and living `lifetime` seconds. The engine simulates
// it every frame (after the per-frame steps); tests and the renderer read Particles().
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;       // seconds since emission
  float lifetime = 1;  // seconds it lives in total
  float size = 1;
  Color color;
};

class ParticleSystem : public Component {
 public:
  /// Particles emitted per second while playing.
  float rate = 10;
  float lifetime = 1;
  float speed = 1;
  float size = 0.1f;
  Color color;
  /// Starts playing when the object becomes active.
  bool playOnAwake = true;
  /// Emission stops while this many particles are alive.
  int maxParticles = 1000;
  /// Particles emitted at once when it starts playing (a burst), besides the steady `rate`.
  int burst = 0;
  /// Seconds of steady emission after it starts playing; 0: for as long as it plays.
  float duration = 0;
  /// Acceleration of every particle, in metres per second squared (splinters fall, sparks float).
  Vec3 gravity{0};
  /// Each particle's colour is a random mix of `color` and this; equal to `color` when unset.
  Color colorVariation{0, 0, 0, 0};

  /// Starts emitting, or resumes after Pause.
  void Play();
  /// Freezes emission and every particle where it is.
  void Pause();
  /// Stops emitting and removes every particle.
  void Stop();
  /// Playing and not paused.
  bool IsPlaying() const { return _playing && !_paused; }
  bool IsPaused() const { return _paused; }
  const std::vector<Particle>& Particles() const { return _particles; }

  /// Advances the particles by `dt` seconds (called by the engine's render-data system).
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;

 private:
  void Emit();
  std::vector<Particle> _particles;
  // The emitter's own stream, made at the first emission from the seed drawn at creation: most
  // emitters (a trail on every ball) wait for a launch that may never come.
  std::unique_ptr<Random> _random;
  std::uint64_t _seed = 1;
  float _emitDebt = 0;
  float _playTime = 0;
  bool _burstDue = false;
  bool _playing = false;
  bool _paused = false;
};

}  // namespace engine

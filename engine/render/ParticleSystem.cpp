/*
 * Moves an emitter's particles and adds new ones from Simulate. Play and Pause only set flags and
 * counters, which the next Simulate acts on: it fires the burst once, then pays out steady
 * emission from _emitDebt. Stop also clears the particles at once.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cstdint>

#include "engine/runtime/Engine.h"

namespace engine {

void ParticleSystem::OnCreate() {
  // Each emitter draws from its own stream, seeded once from the engine's, so that one emitter's
  // particle count does not shift the random numbers the game sees.
  _seed = std::uint64_t(GetEngine().GetRandom().Range(0, 0x7fffffff));
  _random.reset();
}

void ParticleSystem::OnEnable() {
  // A paused system still counts as playing, so enabling it again does not resume it.
  if (playOnAwake && !_playing) Play();
}

void ParticleSystem::Play() {
  if (_paused) {
    _paused = false;
    return;
  }
  if (!_playing) {
    _playing = true;
    _emitDebt = 0;
    _playTime = 0;
    _burstDue = true;
  }
}

void ParticleSystem::Pause() {
  if (_playing) _paused = true;
}

void ParticleSystem::Stop() {
  _playing = false;
  _paused = false;
  _emitDebt = 0;
  _particles.clear();
}

void ParticleSystem::Emit() {
  if (!_random) _random = std::make_unique<Random>(_seed);
  Vec3 direction = Normalized(_random->InsideUnitSphere());
  if (direction == Vec3(0)) direction = Vec3(0, 1, 0);
  Particle p;
  p.position = GetTransform().Position();
  p.velocity = direction * speed;
  p.lifetime = lifetime;
  p.size = size;
  p.color = colorVariation.a > 0 ? Lerp(color, colorVariation, _random->Range(0.0f, 1.0f)) : color;
  _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!IsPlaying() || dt <= 0) return;
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  // Comes after the ageing loop, so new particles start at age 0 at the emitter's position.
  if (_burstDue) {
    _burstDue = false;
    for (int i = 0; i < burst && int(_particles.size()) < maxParticles && lifetime > 0; ++i) Emit();
  }
  _playTime += dt;
  if (duration > 0 && _playTime > duration) return;
  // Carries fractions between frames: a rate of 10 at dt 0.05 adds 0.5, so one particle falls due
  // every second frame.
  _emitDebt += std::max(0.0f, rate) * dt;
  while (_emitDebt >= 1) {
    _emitDebt -= 1;
    // The debt is spent even when no particle fits, so no backlog bursts out once there is room.
    if (int(_particles.size()) >= maxParticles || lifetime <= 0) continue;
    Emit();
  }
}

}  // namespace engine

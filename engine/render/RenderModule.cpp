/*
 * Makes the render components known to an engine and adds the two systems that serve them.
 * Register ties component types to names and their public members to field names; InstallRender
 * runs it on the engine's registry, then hands over the systems. RenderDataSystem advances
 * particles and brush strokes after the frame steps, while MainCameraCache answers Main on demand
 * and wakes waiting tickets.
 */
#include "engine/render/RenderModule.h"

#include <memory>

#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundMask.h"
#include "engine/render/Light.h"
#include "engine/render/MainCameraCache.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDataSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {

// Names are paired by hand with member pointers, so a member added to one of these classes stays
// unknown to the registry until it gets a line here.
void Register(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
  registry.Add<MeshRenderer>("MeshRenderer").Field("primitive", &MeshRenderer::primitive).Field("color", &MeshRenderer::color)
      .Field("points", &MeshRenderer::points)
      .Field("texture", &MeshRenderer::texture, FieldFlags::AssetFile)
      .Field("surface", &MeshRenderer::surface);
  registry.Add<LineRenderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth);
  // The one type here with operations as well as fields. They are bound to the same methods that
  // code calls, so Play through the registry also resumes a paused system.
  registry.Add<ParticleSystem>("ParticleSystem")
      .Field("rate", &ParticleSystem::rate)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speed", &ParticleSystem::speed)
      .Field("size", &ParticleSystem::size)
      .Field("color", &ParticleSystem::color)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("burst", &ParticleSystem::burst)
      .Field("duration", &ParticleSystem::duration)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("colorVariation", &ParticleSystem::colorVariation)
      .Operation("Play", &ParticleSystem::Play)
      .Operation("Pause", &ParticleSystem::Pause)
      .Operation("Stop", &ParticleSystem::Stop);
  registry.Add<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
  // Both need their values before OnCreate, which sizes the grid from them once: 100 m at 0.25 m
  // per cell gives 400 cells a side.
  registry.Add<GroundMask>("GroundMask").Field("size", &GroundMask::size).Field("cellSize", &GroundMask::cellSize);
  registry.Add<GroundBrush>("GroundBrush")
      .Field("radius", &GroundBrush::radius)
      .Field("minSpeed", &GroundBrush::minSpeed)
      .Field("reach", &GroundBrush::reach);
  registry.Add<Atmosphere>("Atmosphere")
      .Field("skyColor", &Atmosphere::skyColor)
      .Field("horizonColor", &Atmosphere::horizonColor)
      .Field("fogStart", &Atmosphere::fogStart)
      .Field("fogEnd", &Atmosphere::fogEnd)
      .Field("ambientSky", &Atmosphere::ambientSky)
      .Field("ambientGround", &Atmosphere::ambientGround)
      .Field("grassColor", &Atmosphere::grassColor)
      .Field("mownColor", &Atmosphere::mownColor)
      .Field("wallColor", &Atmosphere::wallColor)
      .Field("capColor", &Atmosphere::capColor)
      .Field("lavaCrust", &Atmosphere::lavaCrust)
      .Field("lavaGlow", &Atmosphere::lavaGlow);
  // Bound to the bare member, so a value written through this field does not pass through
  // SetPriority and leaves the activation stamp alone.
  registry.Add<VirtualCamera>("VirtualCamera").Field("priority", &VirtualCamera::priority);
  registry.Add<VirtualCameraRig>("VirtualCameraRig").Field("blendTime", &VirtualCameraRig::blendTime);
}

}  // namespace

// Meant to be called once per engine: AddSystem appends without looking for an existing entry, so
// a second call would add both systems again.
void InstallRender(Engine& engine) {
  Register(engine.GetRegistry());
  engine.AddSystem(std::make_unique<RenderDataSystem>(engine));
  // AddSystem files the system under its static type, which is the key MainCameraCache::Of looks
  // up; the engine owns it from here on.
  engine.AddSystem(std::make_unique<MainCameraCache>(engine));
}

}  // namespace engine

/*
 * Makes sound available to an engine: registers both components under their string names, then
 * adds the AudioSystem they look up when they run.
 */
#include "engine/audio/AudioModule.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"

namespace engine {

void InstallAudio(Engine& engine) {
  engine.GetRegistry()
      .Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnEnable", &AudioSource::playOnEnable)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop)
      .Check(&AudioSource::CheckSceneData);
  // No fields to register: a listener matters by being enabled, which AudioSystem counts.
  engine.GetRegistry().Add<AudioListener>("AudioListener");
  engine.AddSystem(std::make_unique<AudioSystem>(engine));
}

}  // namespace engine

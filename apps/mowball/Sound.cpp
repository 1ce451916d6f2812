/*
 * Connects the engine's audio system to a sound folder and an SDL output; both functions do
 * nothing when the engine has no audio system.
 */
#include "Sound.h"

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"

namespace mowball {

void UseSoundFolder(engine::Engine& engine, const std::string& assets) {
  if (auto* audio = engine.GetSystem<engine::AudioSystem>()) audio->Clips().SetFolder(assets + "/sounds");
}

void StartSound(engine::Engine& engine, engine::SdlAudioOutput::Mode mode, std::ostream& err) {
  auto* audio = engine.GetSystem<engine::AudioSystem>();
  if (!audio) return;
  const bool recorded = mode == engine::SdlAudioOutput::Mode::Recorded;
  // The final 0 keeps a driver already set in the environment. This must come before Open, where
  // SDL picks its driver.
  if (recorded) setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string why;
  auto output = engine::SdlAudioOutput::Open(engine::AudioSystem::kSampleRate, mode, why);
  if (!output) {
    if (!recorded) err << "mowball: playing without sound (" << why << ")\n";
    return;
  }
  audio->SetOutput(std::move(output));
}

}  // namespace mowball

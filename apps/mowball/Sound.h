#pragma once
// The sound of a run: the game's sounds from <assets>/sounds, heard through SDL's audio.
#include <ostream>
#include <string>

#include "engine/audio/SdlAudioOutput.h"

namespace engine {
class Engine;
}

namespace mowball {

/// Points the engine at <assets>/sounds.
void UseSoundFolder(engine::Engine& engine, const std::string& assets);
/// Opens the sound device. A headless run records (SDL's dummy driver unless SDL_AUDIODRIVER names
/// another, such as `disk`) and says nothing when there is no sound; a window or page plays live and
/// says in one line on `err` when it has to play without sound.
void StartSound(engine::Engine& engine, engine::SdlAudioOutput::Mode mode, std::ostream& err);

}  // namespace mowball

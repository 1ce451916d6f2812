#pragma once
// Installs the sound: the audio system (clips, mixer; no output until the app gives one) and the
// AudioSource and AudioListener components.
namespace engine {

class Engine;

void InstallAudio(Engine& engine);

}  // namespace engine

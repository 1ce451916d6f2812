#pragma once
// Plays a clip of the engine's sounds (assets/sounds/<clip>.wav) from its object: at once when enabled
// if `playOnEnable`, or when Play is called (by code, a button or a delayed call). A looping source stops
// when disabled; a one-shot plays to its end.
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneDataCheck;
class AudioSystem;

class AudioSource : public Behaviour {
 public:
  /// The clip's name: "coin" plays assets/sounds/coin.wav.
  std::string clip;
  float volume = 1;
  /// Playback rate: 2 is an octave up and twice as fast.
  float pitch = 1;
  bool loop = false;
  bool playOnEnable = true;

  /// Starts the clip on a new voice (a looping source first stops the loop it was playing).
  void Play();
  void Stop();
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  /// What `mowball --check` verifies: a clip is named and its file exists.
  void CheckSceneData(SceneDataCheck& check) const;

 private:
  AudioSystem* System() const;
  VoiceId _voice = 0;
};

/// The scene's ears: sound is heard while one is enabled.
class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

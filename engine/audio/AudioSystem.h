#pragma once
// The engine's sound: the clips, the mixer and the output. Each frame, before the per-frame steps, it
// mixes that frame's length of sound and hands it to the output, so what is heard follows the game's
// own clock (a headless recording lines up with its frames). Sounds are heard while an AudioListener
// is enabled in a loaded scene; without one the voices play on in silence.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/runtime/EngineSystem.h"

namespace engine {

class AudioOutput;
class Engine;

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kVoices = 24;

  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  ClipLibrary& Clips() { return _clips; }
  const ClipLibrary& Clips() const { return _clips; }
  Mixer& GetMixer() { return _mixer; }
  /// Where the mix goes from the next frame on (nullptr: nowhere).
  void SetOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput* Output() const { return _output.get(); }

  /// Starts the clip named `clip`; tells the engine's SoundStartListener systems. 0 when there is no
  /// such clip.
  VoiceId Play(const std::string& clip, float volume = 1, float pitch = 1, bool loop = false);

  void AddListener() { ++_listeners; }
  void RemoveListener() { --_listeners; }
  bool Heard() const { return _listeners > 0; }

  void OnBeforeFrameSteps() override;

 private:
  Engine& _engine;
  ClipLibrary _clips;
  Mixer _mixer{kSampleRate, kVoices};
  std::unique_ptr<AudioOutput> _output;
  std::vector<float> _buffer;
  double _samplesDue = 0;
  int _listeners = 0;
};

}  // namespace engine

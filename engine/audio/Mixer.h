#pragma once
// The software mixer: a fixed number of voices summed into one mono stream. When every voice is busy a
// new sound takes the quietest one. Each voice has a volume that can fade, a pitch (playback rate) and
// may loop. A master volume and a mute act on the sum, and a limiter holds the sum below full scale,
// so no number of sounds at once ever clips. It knows nothing of devices: callers pull samples.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Names one playing sound; 0 names none. A stopped or stolen sound's id stays dead.
using VoiceId = std::uint64_t;

struct PlayRequest {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  /// Playback rate: 2 plays an octave higher and twice as fast.
  float pitch = 1;
  bool loop = false;
};

class Mixer {
 public:
  /// The largest absolute sample the limiter lets through.
  static constexpr float kCeiling = 0.89f;  // about -1 dB

  Mixer(int sampleRate, int voices);

  /// Starts a sound on a free voice, else on the quietest busy one (the oldest of equally quiet ones).
  /// Returns 0 for a request without samples.
  VoiceId Play(const PlayRequest& request);
  void Stop(VoiceId voice);
  void StopAll();
  /// Moves the voice's volume to `volume` in a straight line over `seconds` (at once for 0 or less).
  void FadeTo(VoiceId voice, float volume, float seconds);
  /// Fades the voice to silence over `seconds`, then stops it.
  void FadeOut(VoiceId voice, float seconds);

  bool IsPlaying(VoiceId voice) const;
  /// The voice's volume now (0 for a voice that is not playing).
  float Volume(VoiceId voice) const;
  int BusyVoices() const;
  int VoiceCount() const { return int(_voices.size()); }
  int SampleRate() const { return _sampleRate; }

  void SetMasterVolume(float volume) { _masterVolume = volume; }
  float MasterVolume() const { return _masterVolume; }
  void SetMuted(bool muted) { _muted = muted; }
  bool Muted() const { return _muted; }

  /// Writes the next `count` samples of the mix to `out` (advances every voice, also when muted).
  void Render(float* out, int count);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in the clip's samples
    double step = 1;      // clip samples per output sample
    bool loop = false;
    float volume = 1;
    float fadeTarget = 1;
    float fadeStep = 0;  // volume change per output sample; 0 when not fading
    bool stopAfterFade = false;
    std::uint64_t started = 0;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  Voice& PickVoice();
  /// Mixes one voice into `out`; false once it has ended.
  bool MixVoice(Voice& voice, float* out, int count);

  int _sampleRate;
  std::vector<Voice> _voices;
  VoiceId _nextId = 1;
  float _masterVolume = 1;
  bool _muted = false;
  float _limiterGain = 1;
  float _limiterRelease;  // gain factor per sample while recovering
};

}  // namespace engine

#pragma once
// A sound held in memory: mono samples in [-1, 1] at its own sample rate, with its peak level.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  /// The largest absolute sample (the voice-stealing and level checks use it).
  float peak = 0;

  float Seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
  /// A clip of `samples` at `sampleRate`, with its peak measured.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, std::vector<float> samples);
};

/// Reads a WAV file (any format SDL reads, down-mixed to mono); throws std::runtime_error naming the
/// file when it cannot.
std::shared_ptr<const AudioClip> LoadWavClip(const std::string& path, const std::string& name);

}  // namespace engine

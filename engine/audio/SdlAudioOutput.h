#pragma once
// The sound device, through SDL's audio.
//   Live (a window, the web page): the engine's samples are queued to the device as each frame is
//   stepped; at most `kMaxQueuedSeconds` wait, so a game running ahead of the device (a page whose
//   sound is still locked) never builds up delay.
//   Recorded (headless runs): the samples are kept while the game runs and played out when the output
//   closes, so SDL's `disk` driver writes the run frame for frame however fast or slow it stepped.
//   With SDL's `dummy` driver (the headless default) nothing is kept and nothing is heard.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
 public:
  enum class Mode { Live, Recorded };
  static constexpr float kMaxQueuedSeconds = 0.15f;

  /// Opens SDL's audio for mono 16-bit sound at `sampleRate`; nullptr (with `why`) when there is none.
  static std::unique_ptr<SdlAudioOutput> Open(int sampleRate, Mode mode, std::string& why);
  ~SdlAudioOutput() override;

  void Write(const float* samples, int count) override;
  void DropPending() override;
  /// The driver SDL chose ("pulseaudio", "disk", "dummy", ...).
  const std::string& Driver() const { return _driver; }

 private:
  SdlAudioOutput(int sampleRate, Mode mode, std::string driver);
  bool OpenDevice(bool fromKeptSamples, std::string& why);
  void PlayOutKept();
  static void PullKept(void* self, std::uint8_t* stream, int bytes);

  int _sampleRate;
  Mode _mode;
  std::string _driver;
  unsigned _device = 0;
  bool _keeps = false;             // recorded mode on a driver that takes samples
  std::vector<std::int16_t> _kept;  // recorded mode: the whole run
  std::size_t _played = 0;          // read by the device's thread while playing out
  std::atomic<bool> _playedOut{false};
};

}  // namespace engine

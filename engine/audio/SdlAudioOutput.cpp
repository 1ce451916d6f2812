/*
 * Sends the mix to SDL as 16-bit mono. Live output queues each Write on a device opened at the
 * start. Recorded output collects the samples, and its destructor opens the device and lets SDL
 * pull them through PullKept. The choice depends on the driver as well as the mode, so Open starts
 * the audio subsystem before deciding when to open the device.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

std::int16_t ToPcm(float sample) { return std::int16_t(std::clamp(sample, -1.0f, 1.0f) * 32767.0f); }

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(int sampleRate, Mode mode, std::string& why) {
  // A recording plays out as fast as the disk takes it, not at the wall clock's pace.
  if (mode == Mode::Recorded) SDL_setenv("SDL_DISKAUDIODELAY", "0", 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  // Created before the device is opened, so that if opening fails the destructor still balances
  // SDL_InitSubSystem.
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(sampleRate, mode, driver ? driver : ""));
  output->_keeps = mode == Mode::Recorded && output->_driver != "dummy";
  // A recording opens its device at the end; the others now, so a missing device shows at once.
  if (!output->_keeps && !output->OpenDevice(false, why)) return nullptr;
  return output;
}

SdlAudioOutput::SdlAudioOutput(int sampleRate, Mode mode, std::string driver)
    : _sampleRate(sampleRate), _mode(mode), _driver(std::move(driver)) {}

bool SdlAudioOutput::OpenDevice(bool fromKeptSamples, std::string& why) {
  SDL_AudioSpec want{};
  want.freq = _sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  // With a callback SDL pulls the samples; with none set, the device takes them from
  // SDL_QueueAudio.
  if (fromKeptSamples) {
    want.callback = &SdlAudioOutput::PullKept;
    want.userdata = this;
  }
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (_device == 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL opens a device paused. Left so, PullKept would not be called and PlayOutKept would wait
  // without end.
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

// Runs on SDL's audio thread. By then _kept has stopped growing, and the waiting thread reads just
// the atomic _playedOut.
void SdlAudioOutput::PullKept(void* self, std::uint8_t* stream, int bytes) {
  auto& out = *static_cast<SdlAudioOutput*>(self);
  const std::size_t wanted = std::size_t(bytes) / sizeof(std::int16_t);
  // The last request is padded with silence: 2500 kept samples asked for 1024 at a time go out as
  // 1024, 1024, then 452 and 572 zeros.
  const std::size_t n = std::min(wanted, out._kept.size() - out._played);
  std::memcpy(stream, out._kept.data() + out._played, n * sizeof(std::int16_t));
  std::memset(stream + n * sizeof(std::int16_t), 0, (wanted - n) * sizeof(std::int16_t));
  out._played += n;
  if (out._played == out._kept.size()) out._playedOut = true;
}

void SdlAudioOutput::PlayOutKept() {
  if (_kept.empty()) return;
  std::string why;
  if (!OpenDevice(true, why)) return;
  while (!_playedOut) SDL_Delay(1);
}

SdlAudioOutput::~SdlAudioOutput() {
  // The order matters: playing out opens the device, and closing it ends the callbacks before
  // _kept is destroyed.
  if (_keeps) PlayOutKept();
  if (_device) SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Write(const float* samples, int count) {
  if (count <= 0) return;
  if (_keeps) {
    for (int i = 0; i < count; ++i) _kept.push_back(ToPcm(samples[i]));
    return;
  }
  if (_mode == Mode::Recorded) return;  // the dummy driver: nothing is heard
  // At 44100 Hz the limit is 6615 samples, or 13230 bytes. Beyond it this call's samples are
  // dropped whole; the test comes before queueing, so the queue can end one Write above the limit.
  if (SDL_GetQueuedAudioSize(_device) > Uint32(kMaxQueuedSeconds * float(_sampleRate)) * sizeof(std::int16_t)) return;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(count));
  std::transform(samples, samples + count, pcm.begin(), ToPcm);
  SDL_QueueAudio(_device, pcm.data(), Uint32(pcm.size() * sizeof(std::int16_t)));
}

void SdlAudioOutput::DropPending() {
  if (_device && !_keeps) SDL_ClearQueuedAudio(_device);
}

}  // namespace engine

/*
 * Produces in-memory clips for playback. LoadWavClip has SDL decode a WAV and convert it to mono
 * float, then hands the samples to FromSamples, which measures the peak and returns the clip as
 * shared and const.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  for (float s : clip->samples) clip->peak = std::max(clip->peak, std::fabs(s));
  return clip;
}

std::shared_ptr<const AudioClip> LoadWavClip(const std::string& path, const std::string& name) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length))
    throw std::runtime_error(path + ": cannot read the sound (" + SDL_GetError() + ")");
  // Converted in place to 32-bit float mono at the file's own rate.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, wav.freq) < 0) {
    SDL_FreeWAV(data);
    throw std::runtime_error(path + ": cannot convert the sound (" + SDL_GetError() + ")");
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the source; going from 16-bit to float already doubles the bytes. Once copied, SDL's own
  // data is freed, so the throw further down leaves nothing behind.
  std::vector<Uint8> buffer(std::size_t(length) * std::size_t(cvt.len_mult));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw std::runtime_error(path + ": cannot convert the sound (" + SDL_GetError() + ")");
  // len_cvt is filled in by SDL_ConvertAudio; when no conversion was needed the source bytes are
  // mono floats already.
  const int bytes = cvt.needed ? cvt.len_cvt : int(length);
  std::vector<float> samples(std::size_t(bytes) / sizeof(float));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
  return AudioClip::FromSamples(name, wav.freq, std::move(samples));
}

}  // namespace engine

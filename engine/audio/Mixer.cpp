/*
 * Sums a fixed set of voices into one mono stream. Play claims a voice and returns its id, Stop
 * and the fades act through that id, and Render advances the busy voices before applying master
 * volume and limiter. Id 0 marks a free slot; ending a sound resets its slot to that state and
 * drops its hold on the clip. Ids count upwards, so a stale one finds nothing.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Mixer::Mixer(int sampleRate, int voices) : _sampleRate(sampleRate), _voices(std::size_t(voices)) {
  if (sampleRate <= 0 || voices <= 0) throw std::invalid_argument("Mixer: sample rate and voice count must be positive");
  // Multiplied over one second of samples this gives 10^2 = 100, which is 40 dB of amplitude.
  _limiterRelease = std::pow(10.0f, 2.0f / float(sampleRate));  // after a peak the gain comes back at 40 dB a second
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& v : _voices)
    if (v.id == id) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

Mixer::Voice& Mixer::PickVoice() {
  Voice* quietest = nullptr;
  float quietestLevel = 0;
  for (Voice& v : _voices) {
    if (v.id == 0) return v;
    // Level is current volume times clip peak: volume 1 with peak 0.2 (0.2) gives way before
    // volume 0.5 with peak 0.8 (0.4).
    const float level = v.volume * v.clip->peak;
    if (!quietest || level < quietestLevel || (level == quietestLevel && v.started < quietest->started)) {
      quietest = &v;
      quietestLevel = level;
    }
  }
  return *quietest;
}

VoiceId Mixer::Play(const PlayRequest& request) {
  if (!request.clip || request.clip->samples.empty() || request.pitch <= 0) return 0;
  Voice& v = PickVoice();
  v = Voice{};
  v.id = _nextId++;
  v.clip = request.clip;
  // At pitch 1, a 22050 Hz clip in a 44100 Hz mix advances 0.5 clip samples per output sample; at
  // pitch 2 it advances 1.
  v.step = double(request.pitch) * request.clip->sampleRate / _sampleRate;
  v.loop = request.loop;
  v.volume = v.fadeTarget = std::max(0.0f, request.volume);
  v.started = v.id;
  return v.id;
}

void Mixer::Stop(VoiceId voice) {
  if (Voice* v = Find(voice)) *v = Voice{};
}

void Mixer::StopAll() {
  for (Voice& v : _voices) v = Voice{};
}

void Mixer::FadeTo(VoiceId voice, float volume, float seconds) {
  Voice* v = Find(voice);
  if (!v) return;
  volume = std::max(0.0f, volume);
  v->fadeTarget = volume;
  // A new fade cancels the stop of an earlier FadeOut; FadeOut sets the flag itself after calling
  // this.
  v->stopAfterFade = false;
  const float samples = seconds * float(_sampleRate);
  if (samples < 1) {
    v->volume = volume;
    v->fadeStep = 0;
  } else {
    // From 1 to 0 over 0.5 s at 44100 Hz is 22050 steps of about -0.000045.
    v->fadeStep = (volume - v->volume) / samples;
  }
}

void Mixer::FadeOut(VoiceId voice, float seconds) {
  FadeTo(voice, 0, seconds);
  if (Voice* v = Find(voice)) {
    // An already silent voice has no distance to fade, so its fadeStep is 0 and MixVoice would not
    // reach the check that ends it.
    if (v->volume <= 0) *v = Voice{};
    else v->stopAfterFade = true;
  }
}

bool Mixer::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

float Mixer::Volume(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0;
}

int Mixer::BusyVoices() const {
  return int(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.id != 0; }));
}

bool Mixer::MixVoice(Voice& v, float* out, int count) {
  const std::vector<float>& s = v.clip->samples;
  const double length = double(s.size());
  for (int i = 0; i < count; ++i) {
    if (v.position >= length) {
      if (!v.loop) return false;
      // A large step can pass the end by more than one clip length, hence fmod. Keeping the
      // remainder holds the loop's timing: position 100.5 in a clip of 100 samples becomes 0.5.
      v.position = std::fmod(v.position, length);
    }
    // Linear interpolation between neighbours; a loop's last sample leads back to its first.
    const std::size_t at = std::size_t(v.position);
    const float frac = float(v.position - double(at));
    const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
    out[i] += (s[at] + (next - s[at]) * frac) * v.volume;
    v.position += v.step;
    if (v.fadeStep != 0) {
      v.volume += v.fadeStep;
      // Rounded steps may not land exactly on the target, so reaching or passing it in the fade's
      // direction counts as done.
      if ((v.fadeStep > 0 && v.volume >= v.fadeTarget) || (v.fadeStep < 0 && v.volume <= v.fadeTarget)) {
        v.volume = v.fadeTarget;
        v.fadeStep = 0;
        if (v.stopAfterFade) return false;
      }
    }
  }
  return true;
}

void Mixer::Render(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : _voices)
    if (v.id != 0 && !MixVoice(v, out, count)) v = Voice{};
  const float master = _muted ? 0.0f : std::max(0.0f, _masterVolume);
  for (int i = 0; i < count; ++i) {
    // The limiter: the gain drops at once to hold a peak at the ceiling, then recovers slowly enough
    // (by a few percent over a cycle of a low tone) that a loud wave keeps its shape.
    const float x = out[i] * master;
    _limiterGain = std::min(1.0f, _limiterGain * _limiterRelease);
    const float magnitude = std::fabs(x);
    // With the gain at 1, a sum of 1.78 sets it to 0.89 / 1.78 = 0.5 and comes out at 0.89. The
    // gain is a member, so recovery carries on across Render calls.
    if (magnitude * _limiterGain > kCeiling) _limiterGain = kCeiling / magnitude;
    out[i] = std::clamp(x * _limiterGain, -kCeiling, kCeiling);  // the division may round an ulp over
  }
}

}  // namespace engine

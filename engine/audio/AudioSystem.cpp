/*
 * Starts clips by name and, once a frame, renders the samples that frame's time is worth for the
 * output. A name the library cannot find reaches the mixer as a null clip, which it answers with
 * voice 0.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundStartListener.h"
#include "engine/runtime/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : _engine(engine) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) { _output = std::move(output); }

VoiceId AudioSystem::Play(const std::string& clip, float volume, float pitch, bool loop) {
  const VoiceId voice = _mixer.Play({_clips.Find(clip), volume, pitch, loop});
  if (voice != 0)
    for (const auto& system : _engine.Systems())
      if (auto* listener = dynamic_cast<SoundStartListener*>(system.get())) listener->OnSoundStart(_engine, clip);
  return voice;
}

void AudioSystem::OnBeforeFrameSteps() {
  _samplesDue += double(_engine.GetTime().DeltaTime()) * kSampleRate;
  // The fraction is carried to later frames: a frame of 1/144 s is due 306.25 samples, so 306 are
  // rendered and about every fourth frame gets 307.
  const int count = int(std::floor(_samplesDue));
  if (count <= 0) return;
  _samplesDue -= count;
  _buffer.resize(std::size_t(count));
  _mixer.Render(_buffer.data(), count);
  if (!Heard()) std::fill(_buffer.begin(), _buffer.end(), 0.0f);
  if (_output) _output->Write(_buffer.data(), count);
}

}  // namespace engine

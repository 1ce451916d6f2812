/*
 * Connects scene objects to the AudioSystem, which is looked up on each call, so without one
 * playing and stopping do nothing. A source remembers the id of the last voice it started, and a
 * listener raises or lowers the system's listener count.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"

namespace engine {

AudioSystem* AudioSource::System() const { return GetEngine().GetSystem<AudioSystem>(); }

void AudioSource::Play() {
  AudioSystem* audio = System();
  if (!audio) return;
  // Play overwrites _voice, so an old loop left running could no longer be stopped from here. A
  // one-shot is left to overlap its earlier plays.
  if (loop) audio->GetMixer().Stop(_voice);
  _voice = audio->Play(clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = System()) audio->GetMixer().Stop(_voice);
  _voice = 0;
}

bool AudioSource::IsPlaying() const {
  AudioSystem* audio = System();
  return audio && audio->GetMixer().IsPlaying(_voice);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  if (loop) Stop();
}

void AudioSource::CheckSceneData(SceneDataCheck& check) const {
  if (clip.empty()) return check.Problem("no clip is named");
  if (!ClipLibrary::IsPlainName(clip))
    return check.Problem("clip \"" + clip + "\": a clip is a sound's name in the sounds folder, not a path");
  // The file is looked for just when a sounds folder is set; an engine without sounds reports no
  // problem here.
  const AudioSystem* audio = System();
  if (audio && !audio->Clips().Folder().empty() && !audio->Clips().Has(clip))
    check.Problem("clip \"" + clip + "\": no sound file " + audio->Clips().ShortPathOf(clip));
}

void AudioListener::OnEnable() {
  if (auto* audio = GetEngine().GetSystem<AudioSystem>()) audio->AddListener();
}

void AudioListener::OnDisable() {
  if (auto* audio = GetEngine().GetSystem<AudioSystem>()) audio->RemoveListener();
}

}  // namespace engine

/*
 * Reacts to a collider entering the object's trigger by filtering on the collider's tag, then on
 * the time since the last sound, and only then playing the AudioSource beside it.
 */
#include "game/audio/ContactSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics3d/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/common/SceneChecks.h"

namespace game {

void ContactSound::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.GetGameObject().Tag();
  if (tag != ballTagName && tag != clonedBallTagName) return;
  const double now = GetEngine().GetTime().TimeSinceStart();
  // Skipped contacts leave _lastPlayed alone, so a steady stream cannot silence the sound: with
  // 0.2, contacts at 1.00, 1.15 and 1.25 seconds play the first and third.
  if (now - _lastPlayed < cooldown) return;
  if (auto* source = GetGameObject().GetComponent<engine::AudioSource>()) {
    _lastPlayed = now;
    source->Play();
  }
}

void ContactSound::Register(engine::ComponentRegistry& registry) {
  registry.Add<ContactSound>("ContactSound")
      .Check(&ContactSound::CheckSceneData)
      .Field("ballTagName", &ContactSound::ballTagName)
      .Field("clonedBallTagName", &ContactSound::clonedBallTagName)
      .Field("cooldown", &ContactSound::cooldown);
}

void ContactSound::CheckSceneData(engine::SceneDataCheck& check) const {
  if (!GetGameObject().GetComponent<engine::AudioSource>()) check.Problem("no AudioSource on the object to play");
  checks::NeedsTrigger(*this, check);
}

}  // namespace game

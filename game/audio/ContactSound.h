#pragma once
// Plays the AudioSource on its object when a ball or a clone enters the object's trigger (the lava's
// hiss); a crowd arriving together is heard at most once per `cooldown` seconds.
#include <string>

#include "engine/runtime/Engine.h"

namespace game {

class ContactSound : public engine::Behaviour {
 public:
  std::string ballTagName{"Ball"};
  std::string clonedBallTagName{"Clone"};
  float cooldown = 0.2f;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  double _lastPlayed = -1e9;
};

}  // namespace game

#pragma once
// A resting ball that, the first time a ball or clone bumps into it, rolls off and releases a burst
// of new balls, each paying the player the current income per clone.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/LogOnce.h"
#include "game/flow/ProgressKeys.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
class GameObject;
}  // namespace engine

namespace game {

class BallCloner : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";
  /// Horizontal scatter of the new balls around the cloner.
  float spawnRadius = 0.3f;
  /// Launch speed factor of each new ball (it leaves at 2 x force).
  float force = 5;
  /// Balls to create; read from the store when the cloner fires.
  int numberOfClones = 0;
  /// The clone template.
  engine::Ref<engine::GameObject> ballTemplate;
  /// New balls leave along world +Z when true, along world +X when false.
  bool _moveForward = false;
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  std::string cloneDeltaPrefName{ProgressKeys::cloneDelta};
  std::string moneyDeltaPrefName{ProgressKeys::moneyDelta};

 private:
  bool _spawnedBalls = false;
  engine::Vec3 _direction{0};
  float _moneyDelta = 0;

 public:
  /// Whether the cloner has fired (it fires once).
  bool SpawnedBalls() const { return _spawnedBalls; }

  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  /// Starts the trail and the blade of a ball.
  void WakeBall(engine::GameObject& ball, LogOnce& noController, LogOnce& noBlade);

  LogOnce _noHub;
  LogOnce _noBody;
  LogOnce _noIdentity;
  LogOnce _noTemplate;
  LogOnce _noController;
  LogOnce _noBlade;
  LogOnce _noCloneBody;
  LogOnce _noCloneController;
  LogOnce _noCloneBlade;
};

}  // namespace game

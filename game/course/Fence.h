#pragma once
// An obstacle that needs a number of ball contacts before it bursts. Contacts are counted after a
// delay that grows with every contact anywhere in the run, so a crowd of balls ticks the counter
// down one step at a time. A hit fence that stops receiving contacts ends the level as won.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/LogOnce.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class SceneDataCheck;
class GameObject;
class Rigidbody;
class Text;
}  // namespace engine

namespace game {

class Fence : public engine::Behaviour {
 public:
  /// Hits still needed; counts down.
  int numberOfHits = 0;
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";
  /// Shows numberOfHits.
  engine::Ref<engine::Text> hitRepresentation;
  bool finalFence = false;
  /// Where the camera goes when the final fence breaks.
  engine::Ref<engine::GameObject> target;
  /// Effect template copied into the scene at the break.
  engine::Ref<engine::GameObject> confetti;
  /// Activated when the final fence breaks.
  engine::Ref<engine::GameObject> lavaDrop;

 private:
  std::vector<engine::Ref<engine::Rigidbody>> _fenceParts;
  engine::Ref<engine::Canvas> _canvas;
  int _direction = 0;
  float _timer = 3;
  float _timerCountdown = 0;
  bool _fenceHit = false;
  bool _gameOver = false;

 public:
  /// Delay before the next contact is counted; one value for every fence of the whole run.
  static float decreaseWaitTime;
  /// The break has been scheduled.
  bool isBroken = false;

  /// One counted contact; schedules the break when the counter reaches zero.
  void DecreaseHits();
  /// Bursts the fence: confetti, hub events, loose parts.
  void BreakFence();

  /// Puts the shared wait back to its start value (tests that stand for a fresh run).
  static void ResetDecreaseWaitTime() { decreaseWaitTime = 0.15f; }

  void OnCreate() override;
  void OnEveryFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  LogOnce _noText;
  LogOnce _noHub;
  LogOnce _noConfetti;
  LogOnce _fewParts;
  LogOnce _noTarget;
  LogOnce _noLavaDrop;
  LogOnce _noCanvas;
};

}  // namespace game

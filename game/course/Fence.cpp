/*
 * Counts ball contacts down to zero and then bursts into loose bodies. A contact passes through
 * three steps: OnTriggerEnter schedules DecreaseHits, the last counted hit schedules BreakFence,
 * and BreakFence raises the hub events and throws the parts. The delay before a hit counts is
 * static, so all fences lengthen and drain the same value. OnEveryFrame drains it, refreshes the
 * counter text and ends the level when a touched fence sees no new contact for the length of
 * _timer.
 */
#include "game/course/Fence.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/SceneChecks.h"
#include "game/course/BallIdentifier.h"
#include "game/flow/EventsManager.h"

namespace game {

using engine::Vec3;

float Fence::decreaseWaitTime = 0.15f;

void Fence::OnCreate() {
  _fenceParts.clear();
  // The order of this list matters later: BreakFence puts the confetti at the second entry and
  // picks each part's push by its position.
  for (engine::Rigidbody* body : GetGameObject().GetComponentsInChildren<engine::Rigidbody>()) _fenceParts.emplace_back(body);
  _canvas = GetComponentInChildren<engine::Canvas>();
}

void Fence::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  // Each contact restarts the stall timer, which counts up from zero despite its name.
  _timerCountdown = 0;
  _fenceHit = true;
  if (finalFence)
    if (auto* identity = ball.GetComponent<BallIdentifier>()) identity->onBallInLastFence(true);
  // Schedule first, then lengthen: this contact waits for the value as it stands and the next one
  // 0.15 s longer. Three contacts in one frame of a fresh run are counted after 0.15, 0.30 and
  // 0.45 s, leaving the wait at 0.60.
  CallLater("DecreaseHits", decreaseWaitTime);
  decreaseWaitTime += 0.15f;
}

void Fence::OnEveryFrame() {
  const float dt = GetEngine().GetTime().DeltaTime();
  // Drains the shared wait down to a floor of 0.25 s, so after a run's first contact it settles
  // there and not at the initial 0.15. Each updating fence subtracts its own dt, so two fences
  // drain it twice as fast.
  if (decreaseWaitTime > 0.25f) {
    decreaseWaitTime -= dt;
    if (decreaseWaitTime < 0.25f) decreaseWaitTime = 0.25f;
  }
  if (engine::Text* text = hitRepresentation.Get())
    text->text = std::to_string(numberOfHits);
  else
    _noText.Warn(*this, "fence has no hitRepresentation text; the counter is not shown");
  if (_fenceHit) {
    _timerCountdown += dt;
    // A counter at zero is excluded because that fence is breaking, not stalled. _gameOver keeps
    // the win from being raised again on every later frame.
    if (_timerCountdown >= _timer && numberOfHits >= 1 && !_gameOver) {
      _gameOver = true;
      if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the stalled fence cannot end the level"))
        hub->WinLevel();
    }
  }
}

// With two hits needed, the first call leaves 1 and returns, and the second reaches 0 and
// schedules the break. Contacts still waiting at that point fall through to the isBroken test,
// which keeps the break from being scheduled twice. A fence that starts at 0 breaks on its first
// counted contact.
void Fence::DecreaseHits() {
  if (numberOfHits > 0) {
    --numberOfHits;
    if (numberOfHits != 0) return;
  }
  if (!isBroken) {
    isBroken = true;
    CallLater("BreakFence", 0.25f);
  }
}

void Fence::BreakFence() {
  engine::Engine& engine = GetEngine();
  if (engine::GameObject* effect = confetti.Get()) {
    Vec3 at = GetTransform().Position();
    engine::Rigidbody* second = _fenceParts.size() > 1 ? _fenceParts[1].Get() : nullptr;
    if (second)
      at = second->GetTransform().Position();
    else
      _fewParts.Warn(*this, "fence has fewer than two bodies; the confetti appears at the fence itself");
    engine.Instantiate(*effect, at, engine::IdentityQuat());
  } else {
    _noConfetti.Warn(*this, "fence has no confetti template; the break shows no effect");
  }

  if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the fence break is not announced")) hub->FenceBreak();
  if (finalFence) {
    // This changes gravity for the whole physics world, not just the parts, and comes before the
    // final event so that its handlers already run under the new value.
    engine::GetPhysics3D(engine).SetGravity(Vec3(0, -50, 0));
    // A handler may have replaced the hub (a scene load); raise on the one that is current.
    if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the final fence break is not announced"))
      hub->FinalFenceBreak();
    if (!target) _noTarget.Warn(*this, "final fence has no camera target");
    if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the final camera move is not announced"))
      hub->FinalCam(target.Get());
    if (engine::GameObject* drop = lavaDrop.Get())
      drop->SetActive(true);
    else
      _noLavaDrop.Warn(*this, "final fence has no lava drop to activate");
  }

  // Without this, balls rolling through the gap would go on lengthening the shared wait for other
  // fences.
  if (auto* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
  if (engine::Canvas* canvas = _canvas.Get())
    canvas->SetEnabled(false);
  else
    _noCanvas.Warn(*this, "fence has no canvas; its counter stays shown after the break");

  for (auto& part : _fenceParts) {
    engine::Rigidbody* body = part.Get();
    if (body) {
      // A kinematic body ignores forces, so it has to be released before the pushes below.
      body->SetKinematic(false);
      switch (_direction) {
        case 0:
          body->AddForce(Vec3(0, 15, 0), engine::ForceMode::VelocityChange);
          break;
        case 1:
          body->AddForce(Vec3(0, 15, 0), engine::ForceMode::VelocityChange);
          body->AddForce(Vec3(0, 0, 15), engine::ForceMode::VelocityChange);
          break;
        case 2:
          body->AddForce(Vec3(0, 15, 0), engine::ForceMode::VelocityChange);
          body->AddForce(Vec3(0, 0, -15), engine::ForceMode::VelocityChange);
          break;
        default:
          break;  // further parts only fall
      }
    }
    // Counts missing bodies too, so a destroyed part does not shift the others' directions: entry
    // 0 goes straight up, entry 1 up and towards +z, entry 2 up and towards -z.
    ++_direction;
  }
}

// The two operation names are the strings OnTriggerEnter and DecreaseHits pass to CallLater; keep
// them the same when renaming.
void Fence::Register(engine::ComponentRegistry& registry) {
  registry.Add<Fence>("Fence")
      .Check(&Fence::CheckSceneData)
      .Field("numberOfHits", &Fence::numberOfHits)
      .Field("ballTagName", &Fence::ballTagName)
      .Field("clonedBallTagName", &Fence::clonedBallTagName)
      .Field("hitRepresentation", &Fence::hitRepresentation, engine::FieldFlags::Required)
      .Field("finalFence", &Fence::finalFence)
      .Field("target", &Fence::target)
      .Field("confetti", &Fence::confetti, engine::FieldFlags::Required)
      .Field("lavaDrop", &Fence::lavaDrop)
      .Operation("DecreaseHits", &Fence::DecreaseHits)
      .Operation("BreakFence", &Fence::BreakFence);
}

void Fence::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  if (GetGameObject().GetComponentsInChildren<engine::Rigidbody>(true).size() < 2)
    check.Problem("needs at least two bodies (parts with a Rigidbody) to break into");
  if (!GetGameObject().GetComponentInChildren<engine::Canvas>(true))
    check.Problem("needs a Canvas holding its counter (hidden when the fence breaks)");
  // Only a final fence uses the target and the lava drop, so they are checked here under that
  // condition and not marked Required.
  if (finalFence && !target) check.Problem("a final fence needs its camera target");
  if (finalFence && !lavaDrop) check.Problem("a final fence needs its lava drop");
  checks::NeedsHub(check);
}

}  // namespace game

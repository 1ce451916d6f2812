#pragma once
// A level in miniature, built in code: the hub, the touch pad, the interface event system and one
// ball copied from a ball template (body, blade, aim pivot with its tip, ground check, trail). Input
// is scripted frame by frame; every frame lasts 0.02 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/ball/TouchPad.h"
#include "game/flow/EventsManager.h"
#include "support/GameTest.h"

namespace balltest {

using namespace engine;
using namespace game;

constexpr float kFrame = 0.02f;

/// Counts the hub events a ball raises.
class EventProbe : public Behaviour {
 public:
  int checks = 0;
  int passes = 0;
  int cameraSpeedChanges = 0;
  float lastCameraSpeed = 0;
  GameObject* lastPivot = nullptr;
  // OnDisable must name the same three handlers, or an event could keep one for a disabled probe.
  void OnEnable() override {
    EventsManager::OnCheckAfterShoot.Subscribe<&EventProbe::Check>(*this);
    EventsManager::OnPassClosestBall.Subscribe<&EventProbe::Pass>(*this);
    EventsManager::OnCameraSpeedChange.Subscribe<&EventProbe::Speed>(*this);
  }
  void OnDisable() override {
    EventsManager::OnCheckAfterShoot.Unsubscribe<&EventProbe::Check>(*this);
    EventsManager::OnPassClosestBall.Unsubscribe<&EventProbe::Pass>(*this);
    EventsManager::OnCameraSpeedChange.Unsubscribe<&EventProbe::Speed>(*this);
  }
  void Check() { ++checks; }
  void Pass(GameObject* pivot) {
    ++passes;
    lastPivot = pivot;
  }
  void Speed(float s) {
    ++cameraSpeedChanges;
    lastCameraSpeed = s;
  }
};

// The defaults give an idle ball that holds the aim. Tests fill this with designated initializers,
// so reordering the fields can stop them compiling.
struct BallOptions {
  float mass = 1;
  Vec3 tip{0, 0, 1};
  bool closest = true;
  bool idle = true;
  bool withPivot = true;
  bool withTouchPad = true;
  bool withEventSystem = true;
  bool withHub = true;
};

class BallFixture : public gametest::GameTest {
 protected:
  // Not owned: the engine holds the source, so this pointer is valid only as long as the engine.
  ScriptedInput* input = nullptr;
  EventsManager* hub = nullptr;
  TouchPad* pad = nullptr;
  EventSystem* eventSystem = nullptr;
  EventProbe* probe = nullptr;
  BallLaunchController* ball = nullptr;
  Rigidbody* body = nullptr;
  Transform* pivot = nullptr;
  ParticleSystem* trail = nullptr;
  BladeSpinController* blade = nullptr;
  GameObject* arrow = nullptr;
  Vec2 pointer{0};

  void Build(const BallOptions& o = {}) {
    input = &gametest::ScriptInput(StartEngine());

    if (o.withHub) hub = &engine->CreateObject("Hub").AddComponent<EventsManager>();
    if (o.withTouchPad) pad = &engine->CreateObject("TouchPad").AddComponent<TouchPad>();
    if (o.withEventSystem) eventSystem = &engine->CreateObject("EventSystem").AddComponent<EventSystem>();
    probe = &engine->CreateObject("Probe").AddComponent<EventProbe>();

    GameObject& copy = engine->Instantiate(MakeBallTemplate(o), Vec3(0), IdentityQuat());
    ball = copy.GetComponent<BallLaunchController>();
    body = copy.GetComponent<Rigidbody>();
    pivot = o.withPivot ? copy.GetTransform().GetChild(1) : nullptr;
    trail = copy.GetComponentInChildren<ParticleSystem>();
    blade = copy.GetComponentInChildren<BladeSpinController>();
    arrow = o.withPivot ? &pivot->GetChild(0)->GetGameObject() : nullptr;
  }

  GameObject& MakeBallTemplate(const BallOptions& o) {
    GameObject& root = engine->CreateTemplate("Ball");
    root.SetTag("Ball");
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = o.mass;
    // There is no floor, so under gravity the ball would gain speed by itself and upset the checks
    // for zero velocity.
    rb.useGravity = false;
    root.AddComponent<SphereCollider>();
    engine->CreateObject("Blade", root.GetTransform()).AddComponent<BladeSpinController>();
    GameObject* aimArrow = nullptr;
    if (o.withPivot) {
      GameObject& p = engine->CreateObject("Pivot", root.GetTransform());
      aimArrow = &engine->CreateObject("Arrow", p.GetTransform());
      engine->CreateObject("Tip", p.GetTransform()).GetTransform().SetLocalPosition(o.tip);
      engine->CreateObject("GroundCheck", root.GetTransform());
    }
    // Without a pivot the ball has no child 1 at all, so the trail goes on the blade.
    GameObject& trailObject =
        o.withPivot ? engine->CreateObject("Trail", root.GetTransform()) : root.GetTransform().GetChild(0)->GetGameObject();
    auto& ps = trailObject.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    auto& c = root.AddComponent<BallLaunchController>();
    c.aimArrow = aimArrow;
    // With mass 1 and the tip one unit out, the tests expect a launch at 10 units/s.
    c.shotPower = 10;
    c.isClosestBall = o.closest;
    c._isIdle = o.idle;
    return root;
  }

  // Scripted pointer: each call queues an event for the next frame.
  void Press(Vec2 at) { Queue(InputEvent::Kind::Press, at); }
  void MoveTo(Vec2 at) { Queue(InputEvent::Kind::Move, at); }
  void Release() { Queue(InputEvent::Kind::Release, pointer); }
  // With 7 frames counted, the event is set for frame 8. Calls with no Frame between them share
  // that frame, which is how a tap within one frame is scripted. The position is kept so that
  // Release happens where the pointer last was.
  void Queue(InputEvent::Kind kind, Vec2 at) {
    pointer = at;
    InputEvent e;
    e.kind = kind;
    e.position = at;
    input->AddAtFrame(engine->GetTime().FrameCount() + 1, e);
  }
  void Frame(int n = 1) { engine->RunFrames(n, kFrame); }

  /// The pivot's turn about its local vertical axis, in degrees, read from where it points.
  float PivotYaw() const {
    // Needs a ball built with a pivot. Height is ignored: a direction of (1, 0, 0) gives atan2(1,
    // 0), which is 90 degrees, and results lie between -180 and 180.
    Vec3 f = pivot->LocalRotation() * Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
};

/// Log lines containing `part`.
inline int LinesWith(const LogCapture& log, const std::string& part) {
  int n = 0;
  // A line holding the text twice still counts once.
  for (const std::string& l : log.Lines()) n += l.find(part) != std::string::npos;
  return n;
}

}  // namespace balltest

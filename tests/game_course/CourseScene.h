#pragma once
// A small course built in code: an engine with every module and game component, a memory store, a
// hub, and builders for balls, ground, triggers and fences laid out the way course data lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/course/BallIdentifier.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"
#include "support/GameTest.h"

namespace coursetest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 0.02f;

struct BallOptions {
  std::string tag = "Ball";
  bool identity = true;    // carries a BallIdentifier
  bool controller = false; // carries a BallLaunchController (and blade, trail, pivot)
  bool isInLevel = true;
  bool layout = true;      // children: blade, pivot, ground check, label
};

/// Records every raise of the hub's events that the course pieces produce, in order.
class EventLog : public Behaviour {
 public:
  std::vector<std::string> names;
  std::vector<GameObject*> objects;
  std::vector<double> times;
  std::vector<Vec3> gravity;
  std::vector<int> ints;
  void Subscribe() {
    EventsManager::OnClonerBallHit.Subscribe<&EventLog::ClonerBallHit>(*this);
    EventsManager::OnFenceBreak.Subscribe<&EventLog::FenceBreak>(*this);
    EventsManager::OnFinalFenceBreak.Subscribe<&EventLog::FinalFenceBreak>(*this);
    EventsManager::OnFinalCam.Subscribe<&EventLog::FinalCam>(*this);
    EventsManager::OnWinLevel.Subscribe<&EventLog::WinLevel>(*this);
    EventsManager::OnFinalRamp.Subscribe<&EventLog::FinalRamp>(*this);
    EventsManager::OnUpdateGoal.Subscribe<&EventLog::UpdateGoal>(*this);
    EventsManager::OnChangeOrientation.Subscribe<&EventLog::ChangeOrientation>(*this);
    EventsManager::OnChangeFollowingMethod.Subscribe<&EventLog::ChangeFollowingMethod>(*this);
  }
  int Count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
  /// Money and clones at the moment of the first OnClonerBallHit.
  float moneyAtClonerHit = -1;
  int clonesAtClonerHit = -1;

 private:
  void Note(const char* name, GameObject* o = nullptr) {
    names.push_back(name);
    objects.push_back(o);
    times.push_back(GetEngine().GetTime().TimeSinceStart());
    gravity.push_back(GetPhysics3D(GetEngine()).Gravity());
  }
  void ClonerBallHit(GameObject* o) {
    if (moneyAtClonerHit < 0) {
      moneyAtClonerHit = GetEngine().GetStore().GetFloat("playerMoney", 0);
      clonesAtClonerHit = 0;
      for (auto* c : GetEngine().FindAll<BallIdentifier>(true))
        if (c->GetGameObject().CompareTag("Clone")) ++clonesAtClonerHit;
    }
    Note("OnClonerBallHit", o);
  }
  void FenceBreak() { Note("OnFenceBreak"); }
  void FinalFenceBreak() { Note("OnFinalFenceBreak"); }
  void FinalCam(GameObject* o) { Note("OnFinalCam", o); }
  void WinLevel() { Note("OnWinLevel"); }
  void FinalRamp() { Note("OnFinalRamp"); }
  void UpdateGoal() { Note("OnUpdateGoal"); }
  void ChangeOrientation(int v) {
    ints.push_back(v);
    Note("OnChangeOrientation");
  }
  void ChangeFollowingMethod() { Note("OnChangeFollowingMethod"); }
};

/// Remembers when its object first touched a trigger (contacts arrive on both sides).
class ContactProbe : public Behaviour {
 public:
  double firstTrigger = -1;
  void OnTriggerEnter(Collider&) override {
    if (firstTrigger < 0) firstTrigger = GetEngine().GetTime().TimeSinceStart();
  }
};

struct CourseTest : gametest::GameTest {
  EventsManager* hub = nullptr;
  EventLog* events = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    StartEngine();
    hub = &engine->CreateObject("Hub").AddComponent<EventsManager>();
    events = &engine->CreateObject("EventLog").AddComponent<EventLog>();
    events->Subscribe();
  }

  void Frames(int n, float dt = kFrame) { engine->RunFrames(n, dt); }
  double Now() const { return engine->GetTime().TimeSinceStart(); }
  KeyValueStore& Store() { return engine->GetStore(); }

  /// Fills `root` with the ball layout: blade (0), aim pivot with tip (1), ground check (2), label (3),
  /// trail (4); then the body, the collider and the ball components.
  void BuildBall(GameObject& root, const BallOptions& o = {}) {
    root.SetTag(o.tag);
    if (o.layout) {
      engine->CreateObject("Blade", root.GetTransform()).AddComponent<BladeSpinController>();
      auto& pivot = engine->CreateObject("Pivot", root.GetTransform());
      engine->CreateObject("Arrow", pivot.GetTransform());
      engine->CreateObject("Tip", pivot.GetTransform()).GetTransform().SetLocalPosition(Vec3(0, 0, 1));
      engine->CreateObject("GroundCheck", root.GetTransform()).GetTransform().SetLocalPosition(Vec3(0, -0.5f, 0));
      auto& label = engine->CreateObject("Label", root.GetTransform());
      label.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
      engine->CreateObject("Text", label.GetTransform()).AddComponent<Text>().color = Color{1, 1, 1, 1};
      engine->CreateObject("Trail", root.GetTransform()).AddComponent<ParticleSystem>().playOnAwake = false;
    }
    auto& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    root.AddComponent<SphereCollider>().radius = 0.5f;
    if (o.controller) root.AddComponent<BallLaunchController>();
    if (o.identity) root.AddComponent<BallIdentifier>().isInLevel = o.isInLevel;
  }
  GameObject& MakeBall(const std::string& name, Vec3 position, const BallOptions& o = {}) {
    auto& ball = engine->CreateObject(name);
    ball.GetTransform().SetPosition(position);
    BuildBall(ball, o);
    return ball;
  }
  /// A static box whose top face is at `topY`.
  GameObject& MakeGround(int layer, float topY = 0) {
    auto& g = engine->CreateObject("Ground");
    g.SetLayer(layer);
    g.GetTransform().SetPosition(Vec3(0, topY - 0.5f, 0));
    g.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    return g;
  }
  /// A static trigger box.
  GameObject& MakeTrigger(const std::string& name, Vec3 position, Vec3 size, const std::string& tag = "Untagged") {
    auto& t = engine->CreateObject(name);
    t.SetTag(tag);
    t.GetTransform().SetPosition(position);
    auto& box = t.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return t;
  }

  struct FenceParts {
    Fence* fence;
    Text* counter;
    Canvas* canvas;
    std::vector<Rigidbody*> parts;
  };
  /// A fence at `position`: a 4 x 4 x 1 trigger on the root, a counter canvas and `bodies` kinematic
  /// parts well above the trigger, out of the balls' way.
  FenceParts MakeFence(Vec3 position, int hits, int bodies = 2) {
    auto& root = engine->CreateObject("Fence");
    root.GetTransform().SetPosition(position);
    auto& trigger = root.AddComponent<BoxCollider>();
    trigger.size = Vec3(4, 4, 1);
    trigger.isTrigger = true;
    auto& canvasObject = engine->CreateObject("Counter", root.GetTransform());
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    auto& text = engine->CreateObject("Hits", canvasObject.GetTransform()).AddComponent<Text>();
    FenceParts out{nullptr, &text, &canvas, {}};
    for (int i = 0; i < bodies; ++i) {
      auto& part = engine->CreateObject("Part" + std::to_string(i), root.GetTransform());
      part.GetTransform().SetLocalPosition(Vec3(float(i) * 3, 20, 0));
      auto& body = part.AddComponent<Rigidbody>();
      body.isKinematic = true;
      part.AddComponent<BoxCollider>().size = Vec3(1, 1, 0.2f);
      out.parts.push_back(&body);
    }
    auto& fence = root.AddComponent<Fence>();
    fence.numberOfHits = hits;
    fence.hitRepresentation = &text;
    out.fence = &fence;
    return out;
  }
  /// A confetti template: an effect object with a particle system.
  GameObject& MakeConfetti() {
    auto& c = engine->CreateTemplate("Confetti");
    c.AddComponent<ParticleSystem>();
    return c;
  }
};

}  // namespace coursetest

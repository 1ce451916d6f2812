#pragma once
// A small stage for the feel components: an engine with every module and game component, a memory
// store, the hub, a main camera looking down the lane (+z) and an overlay canvas of 1080 x 1920.
// Frames are 1/64 s, so times add up exactly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/flow/EventsManager.h"
#include "support/GameTest.h"

namespace feeltest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 1.0f / 64;

struct FeelTest : gametest::GameTest {
  EventsManager* hub = nullptr;
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    StartEngine();
    hub = &engine->CreateObject("Hub").AddComponent<EventsManager>();
    GameObject& cam = engine->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition(Vec3(0, 5, -10));
    camera = &cam.AddComponent<Camera>();
    canvas = &engine->CreateObject("Interface");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }

  void Frames(int n) { engine->RunFrames(n, kFrame); }
  KeyValueStore& Store() { return engine->GetStore(); }
  /// An element of the canvas at screen point `at` (pixels).
  GameObject& Element(const std::string& name, Vec2 at) {
    GameObject& o = engine->CreateObject(name, canvas->GetTransform());
    o.AddComponent<RectTransform>().SetSizeDelta(Vec2(100, 100));
    o.GetTransform().SetPosition(Vec3(at, 0));
    return o;
  }
  /// Adds `T` to a new object, with its fields set by `setup` before its creation callback runs.
  template <class T, class Setup>
  T& Make(const std::string& name, Setup setup, Transform* parent = nullptr) {
    GameObject& o = parent ? engine->CreateObject(name, *parent) : engine->CreateObject(name);
    o.SetActive(false);
    T& c = o.AddComponent<T>();
    setup(c);
    o.SetActive(true);
    return c;
  }
};

}  // namespace feeltest

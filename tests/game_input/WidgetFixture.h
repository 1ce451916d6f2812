#pragma once
// An engine with every module and game component, scripted pointers queued for the next frame, and
// frames of 0.02 s: the ground the joystick and launcher tests build their small scenes on.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "support/GameTest.h"

namespace inputtest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 0.02f;

class WidgetFixture : public gametest::GameTest {
 protected:
  ScriptedInput* input = nullptr;
  Camera* camera = nullptr;

  /// A fresh engine with a main camera at `position`, turned by `eulerDegrees`.
  void StartEngine(Vec3 position, Vec3 eulerDegrees) {
    input = &gametest::ScriptInput(GameTest::StartEngine());
    GameObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPositionAndRotation(position, EulerZXY(eulerDegrees));
    camera = &cameraObject.AddComponent<Camera>();
  }

  void Press(Vec2 at, int pointer = 0) { Queue(InputEvent::Kind::Press, at, pointer); }
  void MoveTo(Vec2 at, int pointer = 0) { Queue(InputEvent::Kind::Move, at, pointer); }
  void Release(Vec2 at, int pointer = 0) { Queue(InputEvent::Kind::Release, at, pointer); }
  void Frame(int n = 1) { engine->RunFrames(n, kFrame); }

  /// The screen point (pixels) of a world point.
  Vec2 ScreenOf(Vec3 world) const { return Vec2(camera->WorldToScreenPoint(world)); }

 private:
  void Queue(InputEvent::Kind kind, Vec2 at, int pointer) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.pointerId = pointer;
    input->AddAtFrame(engine->GetTime().FrameCount() + 1, e);
  }
};

}  // namespace inputtest

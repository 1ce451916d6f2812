// The main camera of a frame: found at the frame's first asking, found afresh in the next frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/render/MainCameraCache.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {
// Asks for the main camera in every frame, twice, with a change to the cameras in between.
struct Asks : Behaviour {
  std::function<void()> between;
  Camera* first = nullptr;
  Camera* second = nullptr;
  void OnEveryFrame() override {
    MainCameraCache& cache = *MainCameraCache::Of(GetEngine());
    first = cache.Main();
    if (between) between();
    second = cache.Main();
  }
};
}  // namespace

TEST(MainCameraCacheTest, AFrameKeepsTheCameraItFoundFirstAndTheNextFrameFindsAgain) {
  auto engine = CreateEngine();
  GameObject& a = engine->CreateObject("a");
  a.SetTag("MainCamera");
  Camera& camA = a.AddComponent<Camera>();
  GameObject& b = engine->CreateObject("b");
  Camera& camB = b.AddComponent<Camera>();
  auto& asks = engine->CreateObject("asks").AddComponent<Asks>();
  engine->RunFrames(1, 0.02f);
  EXPECT_EQ(asks.first, &camA);
  asks.between = [&] {
    a.SetTag("Untagged");
    b.SetTag("MainCamera");
  };
  engine->RunFrames(1, 0.02f);
  EXPECT_EQ(asks.first, &camA);
  EXPECT_EQ(asks.second, &camA) << "one look per frame";
  asks.between = nullptr;
  engine->RunFrames(1, 0.02f);
  EXPECT_EQ(asks.first, &camB) << "found afresh in the next frame";
  asks.between = [&] { engine->DestroyImmediate(b); };
  engine->RunFrames(1, 0.02f);
  EXPECT_EQ(asks.second, nullptr) << "a destroyed camera is not handed out";
  (void)camB;
}

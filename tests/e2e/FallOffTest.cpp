// A ball launched off the edge of the course: the game must go on to an aimable ball or a panel.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/common/EventTrace.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"
#include "game/ui/UIManager.h"

using namespace engine;

namespace {

int Count(const std::string& trace, const std::string& event) {
  int n = 0;
  for (std::size_t at = trace.find(" " + event); at != std::string::npos; at = trace.find(" " + event, at + 1)) ++n;
  return n;
}

// The ball falls past the goal and on for ever unless it is put back: then nothing could be aimed
// again and no panel would show. Put back where it rested, each launch off the ledge is a failed one,
// and the third ends the level.
TEST(FallOff, LaunchesOffTheLedgeEndInGameOver) {
  game::EventsManager::ClearAllEvents();
  game::Fence::ResetDecreaseWaitTime();
  std::ostringstream trace;
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
  engine->AddSystem(std::make_unique<game::EventTrace>(trace));
  engine->SetStore(OpenMemoryStore());
  const std::string source = MOWBALL_SOURCE_DIR;
  engine->SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(source + "/tests/e2e/fixtures/ledge_launches.txt")));
  engine->GetScenes().SetBuildList({SceneFileEntry(source + "/tests/e2e/fixtures/ledge.json", source + "/assets")});
  engine->RunFrames(480, 1.0f / 60);
  const std::string played = trace.str();
  EXPECT_EQ(Count(played, "OnFirstShot"), 3) << played;
  EXPECT_EQ(Count(played, "OnCheckAfterShoot"), 3) << played;
  EXPECT_EQ(Count(played, "OnGameOver"), 1) << played;
  auto uis = engine->FindAll<game::UIManager>();
  ASSERT_EQ(uis.size(), 1u);
  EXPECT_TRUE(uis.front()->GameOverPanel->ActiveInHierarchy());
  game::EventsManager::ClearAllEvents();
}

}  // namespace

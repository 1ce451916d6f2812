// Plays the real build headless, boot scene first, with scripted input and a fixed frame time, and
// reads what happened from the event trace and the store.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/physics3d/Rigidbody.h"
#include "game/GameComponents.h"
#include "game/ball/BallLaunchController.h"
#include "game/common/EventTrace.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"

using namespace engine;

namespace {

struct Played {
  std::vector<std::string> events;  // "frame N Event argument", OnPassClosestBall left out
  float money = 0;
  int cloneCount = 0;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find("OnPassClosestBall") == std::string::npos) out.push_back(line);
  return out;
}

std::string EventOf(const std::string& line) {
  std::istringstream in(line);
  std::string frame, number, event;
  in >> frame >> number >> event;
  return event;
}

class GrayboxCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    game::EventsManager::ClearAllEvents();
    game::Fence::ResetDecreaseWaitTime();
  }
  void TearDown() override { game::EventsManager::ClearAllEvents(); }

  Played Play(int frames, const std::string& input) {
    std::ostringstream trace;
    auto engine = CreateEngine();
    game::RegisterGameComponents(engine->GetRegistry());
    GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
    engine->AddSystem(std::make_unique<game::EventTrace>(trace));
    engine->SetStore(OpenMemoryStore());
    engine->SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(input)));
    engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
    engine->RunFrames(frames, 1.0f / 60);
    Played p;
    p.events = Lines(trace.str());
    p.money = engine->GetStore().GetFloat("playerMoney", 0);
    for (auto& e : p.events) p.cloneCount += e.find("OnNewBallCreated Clone(Clone)") != std::string::npos;
    return p;
  }
  static std::string Input(const char* name) { return std::string(MOWBALL_SOURCE_DIR) + "/tests/e2e/fixtures/" + name; }
};

std::size_t IndexOf(const std::vector<std::string>& events, const std::string& event, std::size_t from = 0) {
  for (std::size_t i = from; i < events.size(); ++i)
    if (EventOf(events[i]) == event) return i;
  return events.size();
}

}  // namespace

TEST_F(GrayboxCourse, ALaunchWakesTheClonerAndTheClonesBurstTheFirstFence) {
  Played p = Play(900, Input("two_launches.txt"));
  const auto& e = p.events;
  ASSERT_FALSE(e.empty());
  // Boot takes a second, then the course's starting ball announces itself.
  EXPECT_EQ(e[0].rfind("frame ", 0), 0u);
  EXPECT_EQ(EventOf(e[0]), "OnNewBallCreated");
  std::size_t shot = IndexOf(e, "OnFirstShot");
  std::size_t hit = IndexOf(e, "OnClonerBallHit");
  std::size_t burst = IndexOf(e, "OnFenceBreak");
  ASSERT_LT(shot, e.size());
  ASSERT_LT(hit, e.size()) << "the launched ball reaches the cloner ball";
  ASSERT_LT(burst, e.size()) << "the clones burst the first fence";
  EXPECT_LT(shot, hit);
  EXPECT_LT(hit, burst);
  // The cloner fires once, before any new ball exists; five clones on a fresh store, each paid 0.1.
  EXPECT_EQ(IndexOf(e, "OnClonerBallHit", hit + 1), e.size());
  EXPECT_EQ(p.cloneCount, 5);
  float expected = 0;
  for (int i = 0; i < 5; ++i) expected += 0.1f;
  EXPECT_EQ(p.money, expected);
  // The second release is a second first-shot event; the follower advances its goal past the first fence.
  EXPECT_LT(IndexOf(e, "OnFirstShot", shot + 1), e.size());
  EXPECT_LT(IndexOf(e, "OnUpdateGoal"), e.size());
}

TEST_F(GrayboxCourse, TheSameSeedAndInputPlayTheSameRun) {
  Played a = Play(600, Input("two_launches.txt"));
  Played b = Play(600, Input("two_launches.txt"));
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.money, b.money);
}

TEST_F(GrayboxCourse, TheCameraHandsTheAimToTheClosestSlowedBallAndTheSecondLaunchStartsThere) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
  engine->SetStore(OpenMemoryStore());
  engine->SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(Input("two_launches.txt"))));
  engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  engine->RunFrames(415, 1.0f / 60);  // just before the second press at 7.0 s

  std::vector<game::BallLaunchController*> aimed;
  for (auto* b : engine->FindAll<game::BallLaunchController>())
    if (b->IsClosestBall()) aimed.push_back(b);
  ASSERT_EQ(aimed.size(), 1u) << "exactly one ball holds the aim";
  game::BallLaunchController& next = *aimed[0];
  EXPECT_NE(next.GetGameObject().Name(), "Ball") << "the aim moved on from the starting ball";
  EXPECT_GT(next.GetTransform().Position().z, 8.0f) << "to a ball down the course";
  EXPECT_TRUE(next._isIdle);
  Vec3 before = next.GetTransform().Position();

  engine->RunFrames(15, 1.0f / 60);  // the second release comes at 7.1 s
  Rigidbody* body = next.GetGameObject().GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(next._isIdle) << "the second launch is this ball's";
  EXPECT_GT(glm::length(body->Velocity()), 5.0f);
  EXPECT_GT(next.GetTransform().Position().z, before.z);
}

// Every subscriber removes on disable exactly what it added on enable: after a restart each event
// holds the handlers of the fresh course, as many as after the first load, and none of the old one.
TEST_F(GrayboxCourse, ARestartLeavesOnlyTheNewCoursesHandlers) {
  using game::EventsManager;
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  engine->SetStore(OpenMemoryStore());
  engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  engine->RunFrames(70, 1.0f / 60);  // boot waits a second, then the course is loaded
  ASSERT_EQ(engine->GetScenes().ActiveScene().BuildIndex(), 1);
  auto counts = [] {
    return std::vector<std::size_t>{
        EventsManager::OnClonerBallHit.Count(),     EventsManager::OnNewBallCreated.Count(),
        EventsManager::OnFirstShot.Count(),         EventsManager::OnCameraSpeedChange.Count(),
        EventsManager::OnGameOver.Count(),          EventsManager::OnCheckAfterShoot.Count(),
        EventsManager::OnFinalCam.Count(),          EventsManager::OnNextLevel.Count(),
        EventsManager::OnIncomeUpgrade.Count(),     EventsManager::OnBallClonerUpgrade.Count(),
        EventsManager::OnFenceBreak.Count(),        EventsManager::OnFinalFenceBreak.Count(),
        EventsManager::OnChangeFollowingMethod.Count(), EventsManager::OnRestartLevel.Count(),
        EventsManager::OnWinLevel.Count(),          EventsManager::OnFinalRamp.Count(),
        EventsManager::OnUpdateGoal.Count(),        EventsManager::OnChangeOrientation.Count(),
        EventsManager::OnPassClosestBall.Count()};
  };
  const std::vector<std::size_t> first = counts();
  const std::size_t balls = engine->FindAll<game::BallLaunchController>().size();
  ASSERT_GT(balls, 0u);
  EXPECT_EQ(first[4], balls + 1);  // game over reaches every ball's controller and the touch pad
  EventsManager::Instance->RestarLevel();
  engine->RunFrames(2, 1.0f / 60);
  EXPECT_EQ(counts(), first);
}

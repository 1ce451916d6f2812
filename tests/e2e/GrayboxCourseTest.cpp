// Plays the real build headless, boot scene first, with scripted input and a fixed frame time, and
// reads what happened from the event trace and the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "game/GameComponents.h"
#include "game/ball/BallLaunchController.h"
#include "game/common/EventTrace.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"
#include "game/ui/UIManager.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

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

class GrayboxCourse : public gametest::GameTest {
 protected:

  // Plays the shipped build, or `build` when given.
  Played Play(int frames, const std::string& input, std::vector<BuildEntry> build = {}) {
    std::ostringstream trace;
    auto engine = gametest::CreateGameEngine();
    GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
    engine->AddSystem(std::make_unique<game::EventTrace>(trace));
    gametest::ScriptInput(*engine, ScriptedInput::LoadFile(input));
    if (build.empty()) build = LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json");
    engine->GetScenes().SetBuildList(std::move(build));
    engine->RunFrames(frames, 1.0f / 60);
    Played p;
    p.events = Lines(trace.str());
    p.money = engine->GetStore().GetFloat("playerMoney", 0);
    for (auto& e : p.events) p.cloneCount += e.find("OnNewBallCreated Clone(Clone)") != std::string::npos;
    return p;
  }
  static std::string Input(const char* name) { return std::string(MOWBALL_SOURCE_DIR) + "/tests/e2e/fixtures/" + name; }
  // The shipped build, started with `input` and no frame run yet.
  static std::unique_ptr<Engine> Started(const std::string& input) {
    auto engine = gametest::CreateGameEngine();
    GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
    gametest::ScriptInput(*engine, ScriptedInput::LoadFile(input));
    engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
    return engine;
  }
};

long CountOf(const std::vector<std::string>& events, const std::string& event) {
  return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return EventOf(e) == event; });
}

std::size_t IndexOf(const std::vector<std::string>& events, const std::string& event, std::size_t from = 0) {
  for (std::size_t i = from; i < events.size(); ++i)
    if (EventOf(events[i]) == event) return i;
  return events.size();
}

}  // namespace

TEST_F(GrayboxCourse, ALaunchWakesTheClonerAndTheClonesBurstTheFirstFence) {
  Played p = Play(230, Input("two_launches.txt"));  // the first launch, until its crowd nears the second cloner ball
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
  // The crowd rolls on through the burst fence, the follower advances its goal past it and the crowd
  // wakes the second cloner ball; the second release is a second first-shot event, and the ball handed
  // the aim wakes the cloner ball on the deck.
  const std::vector<std::string> later = Play(900, Input("two_launches.txt")).events;
  const std::size_t release = IndexOf(later, "OnFirstShot", IndexOf(later, "OnFirstShot") + 1);
  ASSERT_LT(release, later.size());
  EXPECT_LT(IndexOf(later, "OnUpdateGoal"), release);
  const auto clonerAt = [&](std::size_t i) { return later[i].substr(later[i].find("OnClonerBallHit")); };
  const std::size_t second = IndexOf(later, "OnClonerBallHit", IndexOf(later, "OnClonerBallHit") + 1);
  ASSERT_LT(second, release);
  EXPECT_EQ(clonerAt(second), "OnClonerBallHit Cloner Ball 2");
  const std::size_t third = IndexOf(later, "OnClonerBallHit", release);
  ASSERT_LT(third, later.size());
  EXPECT_EQ(clonerAt(third), "OnClonerBallHit Cloner Ball 3");
}

// A ball launched off a ledge falls past the goal and on for ever unless it is put back: the camera
// would follow it down, nothing could be aimed again and no panel would show. Put back where it
// rested, each launch off the ledge ends as a failed one, and the third ends the level.
TEST_F(GrayboxCourse, LaunchesOffALedgeEndInGameOver) {
  const std::string source = MOWBALL_SOURCE_DIR;
  const Played p = Play(480, Input("ledge_launches.txt"), {SceneFileEntry(source + "/tests/e2e/fixtures/ledge.json", source + "/assets")});
  EXPECT_EQ(CountOf(p.events, "OnFirstShot"), 3) << "the ball is aimable again after each fall";
  EXPECT_EQ(CountOf(p.events, "OnCheckAfterShoot"), 3);
  EXPECT_EQ(CountOf(p.events, "OnGameOver"), 1);
  const auto panel = [](const std::string& e) { return e.find(" interface Game Over Panel pops in") != std::string::npos; };
  EXPECT_TRUE(std::any_of(p.events.begin(), p.events.end(), panel)) << "the game-over panel shows";
}

// At a corner the view has turned down the way on (+X here) before the ball comes to rest against the
// wall; handed the aim there with the pointer up, the ball aims the way on without a drag. Under a held
// pointer the aim is left where the drag would start from: along the lane it came up.
TEST_F(GrayboxCourse, TheAimHandedOverAtACornerPointsTheWayOnUnlessThePointerIsHeld) {
  const std::string source = MOWBALL_SOURCE_DIR;
  struct Case {
    const char* input;
    Vec3 expected;
  };
  for (const Case& c : {Case{"corner_launch.txt", {1, 0, 0}}, Case{"corner_launch_held.txt", {0, 0, 1}}}) {
    SCOPED_TRACE(c.input);
    auto engine = gametest::CreateGameEngine();
    GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
    gametest::ScriptInput(*engine, ScriptedInput::LoadFile(Input(c.input)));
    engine->GetScenes().SetBuildList({SceneFileEntry(source + "/tests/e2e/fixtures/corner.json", source + "/assets")});
    engine->RunFrames(180, 1.0f / 60);  // 3 s: the launch has ended against the wall
    auto balls = engine->FindAll<game::BallLaunchController>();
    ASSERT_EQ(balls.size(), 1u);
    game::BallLaunchController& ball = *balls[0];
    ASSERT_TRUE(ball.IsClosestBall() && ball._isIdle) << "the ball is handed the aim again";
    const Transform& at = ball.GetTransform();
    EXPECT_GT(at.Position().z, 12.0f) << "at the wall";
    Vec3 aim = at.GetChild(1)->GetChild(1)->Position() - at.Position();
    aim.y = 0;
    // Well within 30 degrees of the way on: along the view the camera was turning to, not the half-blended one.
    EXPECT_GT(glm::dot(glm::normalize(aim), c.expected), std::cos(glm::radians(1.0f)))
        << "aim (" << aim.x << ", " << aim.z << ")";
  }
}

// A tap launches nothing and leaves the ball aimable: the launch after it reaches the cloner ball.
TEST_F(GrayboxCourse, ATapLeavesTheBallReadyForTheNextLaunch) {
  Played p = Play(280, Input("tap_then_launch.txt"));  // until the crowd nears the second cloner ball
  const std::size_t tap = IndexOf(p.events, "OnFirstShot");
  const std::size_t release = IndexOf(p.events, "OnFirstShot", tap + 1);
  ASSERT_LT(release, p.events.size());
  EXPECT_LT(release, IndexOf(p.events, "OnClonerBallHit")) << "the second release launches the ball";
  EXPECT_LT(IndexOf(p.events, "OnClonerBallHit"), p.events.size());
  EXPECT_EQ(p.cloneCount, 5);
}

TEST_F(GrayboxCourse, TheSameSeedAndInputPlayTheSameRun) {
  Played a = Play(600, Input("two_launches.txt"));
  Played b = Play(600, Input("two_launches.txt"));
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.money, b.money);
}

TEST_F(GrayboxCourse, TheCameraHandsTheAimToTheClosestSlowedBallAndTheSecondLaunchStartsThere) {
  std::unique_ptr<Engine> engine = Started(Input("two_launches.txt"));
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
  auto engine = gametest::CreateGameEngine();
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
  EXPECT_EQ(first[4], balls + 2);  // game over reaches every ball's controller, the touch pad and the interface
  EventsManager::Instance->RestarLevel();
  engine->RunFrames(2, 1.0f / 60);
  EXPECT_EQ(counts(), first);
}

namespace {

std::size_t IndexOfLine(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

long FrameOf(const std::string& line) { return std::stol(line.substr(6)); }

}  // namespace

// A fresh player plays the course to the final fence, presses next on the win panel, buys in the next
// course's shop, and after a game over presses restart: money, upgrades and the tutorial flag carry
// over through the store, and each press lands on the button's screen rectangle.
TEST_F(GrayboxCourse, ACampaignPlaysOnThroughTheWinPanelTheShopAndARestart) {
  std::ostringstream trace;
  auto engine = gametest::CreateGameEngine();
  engine->AddSystem(std::make_unique<game::EventTrace>(trace));
  auto input = std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(Input("campaign.txt")));
  ScriptedInput& script = *input;
  engine->SetInputSource(std::move(input));
  engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  KeyValueStore& store = engine->GetStore();

  engine->RunFrames(1300, 1.0f / 60);
  const std::vector<std::string> e = Lines(trace.str());
  // First play: the tutorial, no shop; the first release dismisses the tutorial.
  const std::size_t tutorial = IndexOfLine(e, "interface Tutorial Panel shows");
  const std::size_t shot = IndexOf(e, "OnFirstShot");
  ASSERT_LT(tutorial, shot);
  EXPECT_EQ(FrameOf(e[IndexOfLine(e, "interface Tutorial Panel hides")]), FrameOf(e[shot]));
  EXPECT_EQ(store.GetInt("tutorial", 0), 1);
  // Three cloner balls, the camera switch and the final fence; the level-end sequence 1 s and 2 s later.
  EXPECT_LT(IndexOfLine(e, "OnClonerBallHit Cloner Ball 3"), e.size());
  EXPECT_LT(IndexOfLine(e, "camera Follow Camera -> Finish Camera"), e.size());
  const std::size_t finalCam = IndexOf(e, "OnFinalCam");
  ASSERT_LT(finalCam, e.size());
  EXPECT_LT(IndexOf(e, "OnFinalFenceBreak"), finalCam);
  EXPECT_EQ(FrameOf(e[IndexOfLine(e, "interface Money Sprites Panel shows")]), FrameOf(e[finalCam]) + 60);
  const std::size_t win = IndexOfLine(e, "interface Win Level Panel pops in");
  ASSERT_LT(win, e.size());
  EXPECT_EQ(FrameOf(e[win]), FrameOf(e[finalCam]) + 120);
  // The next press loads the next course of the build: the shop opens with the money earned, the
  // tutorial does not show again.
  const std::size_t next = IndexOfLine(e, "button Next Button -> UIManager.NextLevel");
  ASSERT_LT(next, e.size());
  EXPECT_EQ(EventOf(e[next + 1]), "OnNextLevel");
  EXPECT_GT(next, win);
  EXPECT_EQ(IndexOfLine(e, "interface Upgrade Panel pops in"), IndexOfLine(e, "interface Upgrade Panel pops in", next));
  EXPECT_LT(IndexOfLine(e, "interface Upgrade Panel pops in", next), e.size());
  EXPECT_EQ(IndexOfLine(e, "interface Tutorial Panel shows", tutorial + 1), e.size());
  // The press on the income button buys; the press on the empty screen closes the shop.
  const std::size_t buy = IndexOfLine(e, "button Income Button -> UIManager.IncomeUpgrade");
  ASSERT_LT(buy, e.size());
  EXPECT_EQ(EventOf(e[buy + 1]), "OnIncomeUpgrade");
  EXPECT_LT(buy, IndexOfLine(e, "interface Upgrade Panel shrinks"));
  EXPECT_EQ(store.GetInt("incomeUpgradePrice", 0), 1);
  EXPECT_FLOAT_EQ(store.GetFloat("moneyDelta", 0.1f), 0.2f);
  const float money = store.GetFloat("playerMoney", 0);

  // Game over, then the restart button: the second course reloads with the progress kept.
  game::EventsManager::Instance->GameOver();
  engine->RunFrames(40, 1.0f / 60);
  const long at = engine->GetTime().FrameCount() + 1;
  script.AddAtFrame(at, InputEvent{InputEvent::Kind::Press, 0, {540, 750}, KeyCode::None});
  script.AddAtFrame(at + 2, InputEvent{InputEvent::Kind::Release, 0, {540, 750}, KeyCode::None});
  engine->RunFrames(10, 1.0f / 60);
  const std::vector<std::string> after = Lines(trace.str());
  const std::size_t restart = IndexOfLine(after, "button Restart Button -> UIManager.Restart", e.size());
  ASSERT_LT(restart, after.size());
  EXPECT_EQ(EventOf(after[restart + 1]), "OnRestartLevel");
  EXPECT_LT(IndexOfLine(after, "interface Upgrade Panel pops in", restart), after.size());
  EXPECT_EQ(engine->GetScenes().ActiveScene().BuildIndex(), 2);
  auto managers = engine->FindAll<game::UIManager>();
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->incomePriceText->text, "20");
  EXPECT_FALSE(managers[0]->tutorialPanel->ActiveSelf());
  EXPECT_GE(store.GetFloat("playerMoney", 0), money);
}

namespace {

/// The real build from boot, traced, on a fresh store that `prepare` fills (the tutorial already
/// dismissed), with one tap at `at` on the first course's open shop (frames 100 to 102), run to frame 110.
std::unique_ptr<Engine> TapInTheShop(std::ostringstream& trace, Vec2 at, const std::function<void(KeyValueStore&)>& prepare) {
  auto engine = gametest::CreateGameEngine();
  engine->AddSystem(std::make_unique<game::EventTrace>(trace));
  engine->GetStore().SetInt("tutorial", 1);
  prepare(engine->GetStore());
  auto input = std::make_unique<ScriptedInput>();
  input->AddAtFrame(100, InputEvent{InputEvent::Kind::Press, 0, at, KeyCode::None});
  input->AddAtFrame(102, InputEvent{InputEvent::Kind::Release, 0, at, KeyCode::None});
  engine->SetInputSource(std::move(input));
  engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  engine->RunFrames(110, 1.0f / 60);
  return engine;
}

}  // namespace

// The course's shop rows, each pressed on its own button: the income button buys income, the clones
// button buys a clone more per cloner ball, and neither touches the other row.
TEST_F(GrayboxCourse, EachShopButtonBuysItsOwnRow) {
  struct Case {
    const char* button;
    Vec2 at;  // the button's middle on the 1080 x 1920 screen
    int incomeLevel, cloneLevel, clones;
    float income;
  };
  const Case cases[] = {{"button Income Button -> UIManager.IncomeUpgrade", {750, 1130}, 1, 0, 5, 0.2f},
                        {"button Clones Button -> UIManager.BallClonerUpdate", {750, 830}, 0, 1, 6, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    game::EventsManager::ClearAllEvents();
    std::ostringstream trace;
    auto engine = TapInTheShop(trace, c.at, [](KeyValueStore& store) { store.SetFloat("playerMoney", 10); });
    KeyValueStore& store = engine->GetStore();
    EXPECT_NE(trace.str().find(c.button), std::string::npos) << trace.str();
    EXPECT_EQ(store.GetInt("incomeUpgradePrice", 0), c.incomeLevel);
    EXPECT_EQ(store.GetInt("ballUpgradePrice", 0), c.cloneLevel);
    EXPECT_EQ(store.GetInt("cloneDelta", 5), c.clones);
    EXPECT_FLOAT_EQ(store.GetFloat("moneyDelta", 0.1f), c.income);
    EXPECT_EQ(store.GetFloat("playerMoney", 0), 8.0f);
  }
}

// The course's shop wiring at the top of both tables: the max buttons cover the buy buttons, the last
// prices show, and a press on the income row buys nothing.
TEST_F(GrayboxCourse, TheCoursesShopShowsBothRowsExhausted) {
  std::ostringstream trace;
  auto engine = TapInTheShop(trace, {750, 1130}, [](KeyValueStore& store) {
    store.SetFloat("playerMoney", 5000);
    store.SetInt("incomeUpgradePrice", 3);
    store.SetInt("ballUpgradePrice", 7);
  });
  KeyValueStore& store = engine->GetStore();
  auto managers = engine->FindAll<game::UIManager>();
  ASSERT_EQ(managers.size(), 1u);
  const game::UIManager& ui = *managers[0];
  EXPECT_TRUE(ui.UpgradePanel->ActiveSelf());
  EXPECT_TRUE(ui.maxIncomePriceUpgradeButton->ActiveSelf());
  EXPECT_TRUE(ui.maxBallCloneUpgradeButton->ActiveSelf());
  EXPECT_FALSE(ui.offIncomePriceUpgradeButton->ActiveSelf());
  EXPECT_EQ(ui.incomePriceText->text, "80");
  EXPECT_EQ(ui.ballUpgradePriceText->text, "1280");
  EXPECT_EQ(trace.str().find("button"), std::string::npos) << "the max button has no bindings";
  EXPECT_EQ(trace.str().find("Upgrade Panel shrinks"), std::string::npos) << "the press landed on the shop's button";
  EXPECT_EQ(store.GetFloat("playerMoney", 0), 5000.0f);
  EXPECT_FALSE(ui.tutorialPanel->ActiveSelf());
}

// The fence template's planks leave gaps: part of the crowd rolls on through the trigger while its
// contacts are counted, and the burst then sets every moving ball to three times its speed. Solid
// planks would hold every ball dead against them and the burst would multiply zero.
TEST_F(GrayboxCourse, BallsLeaveAFencesBurstFasterThanTheyCame) {
  std::ostringstream trace;
  auto engine = gametest::CreateGameEngine();
  GetPhysics3D(*engine).SetGravity({0, -9.81f, 0});
  engine->AddSystem(std::make_unique<game::EventTrace>(trace));
  gametest::ScriptInput(*engine, ScriptedInput::LoadFile(Input("straight_launch.txt")));
  // Course 12's first fence stands in the template's planks, behind a cloner ball straight ahead.
  engine->GetScenes().SetBuildList({SceneFileEntry(std::string(MOWBALL_SOURCE_DIR) + "/assets/scenes/course12.json")});
  std::map<const GameObject*, float> before;  // each ball's speed in the frame before the burst
  for (int frame = 0; frame < 400 && trace.str().find("OnFenceBreak") == std::string::npos; ++frame) {
    before.clear();
    for (auto* ball : engine->FindAll<game::BallLaunchController>())
      before[&ball->GetGameObject()] = glm::length(ball->GetComponent<Rigidbody>()->Velocity());
    engine->Step(1.0f / 60);
  }
  ASSERT_NE(trace.str().find("OnFenceBreak"), std::string::npos) << "the clones burst the first fence";
  int movingBefore = 0, fasterAfter = 0;
  for (auto* ball : engine->FindAll<game::BallLaunchController>()) {
    auto it = before.find(&ball->GetGameObject());
    if (it == before.end() || it->second <= 2.5f) continue;  // at rest, or stopped dead this frame
    ++movingBefore;
    fasterAfter += glm::length(ball->GetComponent<Rigidbody>()->Velocity()) > 2 * it->second;
  }
  EXPECT_GE(movingBefore, 2) << "some balls are still moving when the fence bursts";
  EXPECT_EQ(fasterAfter, movingBefore) << "every moving ball leaves the burst at least twice as fast";
}

namespace {

/// The horizontal direction the starting ball is launched along, against the way its aim pointed at
/// the course's start: the angle between them, in degrees.
struct FirstLaunch {
  std::unique_ptr<Engine> engine = gametest::CreateGameEngine();
  ScriptedInput* script = &gametest::ScriptInput(*engine);

  FirstLaunch() {
    engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  }
  game::BallLaunchController& StartingBall() {
    for (auto* b : engine->FindAll<game::BallLaunchController>())
      if (b->GetGameObject().Name() == "Ball") return *b;
    throw std::runtime_error("no starting ball");
  }
  /// A press at `x` held still for a tenth of a second, then released where it went down.
  float TurnOfALaunchPressedAt(float x) {
    game::BallLaunchController& ball = StartingBall();
    Transform& pivot = *ball.GetTransform().GetChild(1);
    const Vec3 aim = pivot.GetChild(1)->Position() - ball.GetTransform().Position();
    const long at = engine->GetTime().FrameCount() + 1;
    script->AddAtFrame(at, InputEvent{InputEvent::Kind::Press, 0, {x, 700}, KeyCode::None});
    script->AddAtFrame(at + 6, InputEvent{InputEvent::Kind::Release, 0, {x, 700}, KeyCode::None});
    engine->RunFrames(8, 1.0f / 60);
    const Vec3 v = ball.GetComponent<Rigidbody>()->Velocity();
    const float cosine = (aim.x * v.x + aim.z * v.z) / (std::hypot(aim.x, aim.z) * std::hypot(v.x, v.z));
    return std::acos(std::min(1.0f, cosine)) * 57.29578f;
  }
};

}  // namespace

// The course's first press, held still, launches the ball straight along its aim wherever it lands
// and wherever the pointer was when the course started (at the origin, as on a phone before its first
// touch, or at the last press before a restart).
TEST_F(GrayboxCourse, AFirstPressHeldStillLaunchesStraightAlsoAfterARestart) {
  for (float x : {300.0f, 540.0f, 900.0f}) {
    SCOPED_TRACE(x);
    game::EventsManager::ClearAllEvents();
    FirstLaunch run;
    run.engine->RunFrames(70, 1.0f / 60);  // the boot scene, then the course with the pointer at (0, 0)
    ASSERT_EQ(run.engine->GetScenes().ActiveScene().BuildIndex(), 1);
    EXPECT_LT(run.TurnOfALaunchPressedAt(x), 0.5f);

    game::EventsManager::Instance->RestarLevel();  // the pointer rests where the launch was released
    run.engine->RunFrames(5, 1.0f / 60);
    EXPECT_LT(run.TurnOfALaunchPressedAt(1080 - x - 100), 0.5f);
  }
}

// The final glide is seen: from the final fence's burst (frame 526 of this play) the view eases off the
// finish camera onto the gliding rig's camera and moves in every frame of that second, then rests.
TEST_F(GrayboxCourse, TheViewMovesThroughTheFinalGlide) {
  std::unique_ptr<Engine> engine = Started(Input("two_launches.txt"));
  engine->RunFrames(527, 1.0f / 60);
  ASSERT_EQ(VirtualCameraRig::FindLive(*engine)->GetGameObject().Name(), "Follow Camera") << "raised at the burst";
  auto view = [&] { return Camera::Main(*engine)->GetTransform().Position(); };
  Vec3 last = view();
  int moved = 0;
  for (int frame = 528; frame <= 575; ++frame) {
    engine->RunFrames(1, 1.0f / 60);
    moved += glm::length(view() - last) > 1e-3f;
    last = view();
  }
  EXPECT_EQ(moved, 575 - 527) << "the view moves in every frame of the glide";
  engine->RunFrames(30, 1.0f / 60);
  last = view();
  engine->RunFrames(5, 1.0f / 60);
  EXPECT_LT(glm::length(view() - last), 1e-4f) << "and rests once the glide is over";
  EXPECT_FALSE(engine->FindAll<VirtualCameraRig>().front()->IsBlending());
}

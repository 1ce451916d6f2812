#include "Autoplay.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/BallLaunchController.h"
#include "game/course/BallIdentifier.h"
#include "game/course/Fence.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/Splash.h"
#include "game/ui/UIManager.h"
#include "LookAhead.h"

namespace mowball {
namespace {

// The aims tried before a launch: turns of the aim in degrees from where it points now, the way the view
// looks (the touch pad turns a handed aim so). The wide ones reach a cloner ball beside the ball, or a
// wall to bank off.
constexpr float kCandidateTurns[] = {-90, -80, -70, -60, -52, -45, -38, -32, -28, -24, -20, -16, -13, -10, -7, -5, -2, 0,
                                     2,   5,   7,   10,  13,  16,  20,  24,  28,  32,  38,  45,  52,  60, 70, 80, 90};
constexpr float kRandomTurnLimit = 90;
constexpr float kTouchPadDegreesPerPixelSecond = 10;  // the touch pad's RotationSpeed
const engine::Vec2 kDragStart{540, 700};             // mid-screen, below the panels' buttons
constexpr float kScreenWidth = 1080;
constexpr float kLookAheadSeconds = 25;                // a candidate's play is cut off here
constexpr float kStallWatchSeconds = 3.5f;             // after the next ball is ready: long enough for a stall
constexpr float kStuckSeconds = 45;                    // no course event and no launch ended this long: give up
constexpr float kPanelSettleSeconds = 1;               // a panel's pop-in has finished
constexpr int kAttemptsPerCourse = 3;

const char* OutcomeText(int outcome) {
  switch (outcome) {
    case 1: return "won by final fence";
    case 2: return "won by stall";
    case 3: return "lost by game over";
    default: return "unfinished";
  }
}

game::UIManager* Interface(engine::Engine& engine) {
  auto all = engine.FindAll<game::UIManager>();
  return all.empty() ? nullptr : all.front();
}

std::string Money(float value) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << value;
  return s.str();
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, PointerScript& pointer, EventLog& log, SwitchableStore& store, float skill,
                   unsigned long seed, float frameTime, std::ostream& out)
    : _engine(engine), _pointer(pointer), _log(log), _store(store), _skill(skill), _frameTime(frameTime), _out(out),
      _rng(static_cast<std::mt19937::result_type>(seed)) {
  _pointer.At(0, {engine::InputEvent::Kind::Move, 0, kDragStart});
}

long Autoplay::Frame() const { return _engine.GetTime().FrameCount(); }

bool Autoplay::AfterFrame() {
  ReadEvents();
  if (_sceneChangePending) {
    _run.reset();
    _sceneChangePending = false;
  }
  if (!_run) {
    StartRunIfCourse();
    return !_done;
  }
  CourseRun& run = *_run;
  const long frame = Frame();
  const auto seconds = [&](float s) { return long(std::lround(s / _frameTime)); };
  if (run.outcome != Outcome::None) {
    if (run.endFrame == 0) {
      run.endFrame = frame;
      EndRun(true);
      if (_done) return false;
    }
    if (!_pointer.Idle()) return true;
    const bool won = run.outcome == Outcome::FinalFence || run.outcome == Outcome::Stall;
    game::UIManager* ui = Interface(_engine);
    engine::GameObject* panel = ui ? (won ? ui->WinLevelPanel.Get() : ui->GameOverPanel.Get()) : nullptr;
    if (!panel || !panel->ActiveInHierarchy()) {
      run.panelShownAt = -1;
      if (frame - run.endFrame > seconds(kStuckSeconds)) _done = true;  // an ending panel that never shows
      return !_done;
    }
    if (run.panelShownAt < 0) run.panelShownAt = frame;
    // Press once the pop-in has settled; press again if a press went unanswered for a while.
    if (frame - run.panelShownAt >= seconds(kPanelSettleSeconds) && (frame - run.panelShownAt) % seconds(2) == seconds(kPanelSettleSeconds))
      PressPanelButton(won);
    if (frame - run.panelShownAt > seconds(kStuckSeconds)) _done = true;  // a button that never answers
    return !_done;
  }
  if (frame - run.lastAdvance > seconds(kStuckSeconds)) {
    EndUnfinished();
    return false;
  }
  // The launched ball needs a moment to leave before "ready" can mean the next ball.
  // Like a player, it also lets a fence's counting and bursting play out before aiming again.
  if (!_pointer.Idle() || run.inputClosed || frame - run.launchedAt < seconds(2.5f) ||
      frame - run.lastProgress < seconds(1.2f))
    return true;
  if (!BallReady()) {
    run.readySince = -1;
    return true;
  }
  if (run.readySince < 0) run.readySince = frame;
  if (frame - run.readySince < 10) return true;  // a moment to look, as a person would
  Launch();
  run.readySince = -1;
  return true;
}

void Autoplay::ReadEvents() {
  for (const TracedEvent& e : _log.Take()) {
    if (e.name == "OnNextLevel" || e.name == "OnRestartLevel") _sceneChangePending = true;
    if (!_run) continue;
    CourseRun& run = *_run;
    // A launch that ends, or a cloner that fires, shows the course is still being played.
    if (e.name == "OnCheckAfterShoot" || e.name == "OnClonerBallHit") run.lastAdvance = e.frame;
    const auto end = [&](Outcome o) {
      if (run.outcome == Outcome::None) run.outcome = o;
    };
    if (e.name == "OnFenceBreak") ++run.fences;
    else if (e.name == "OnFinalFenceBreak") end(Outcome::FinalFence);
    else if (e.name == "OnWinLevel") end(Outcome::Stall);
    else if (e.name == "OnGameOver") end(Outcome::GameOver);
    else if (e.name == "OnFinalRamp") run.inputClosed = true;
    else continue;
    run.lastProgress = run.lastAdvance = e.frame;
  }
}

void Autoplay::StartRunIfCourse() {
  // Every scene but the boot scene is a course, one without the interface too: the autoplay gives up
  // on it as on any course where nothing moves on.
  if (!_engine.FindAll<game::Splash>().empty()) return;
  engine::Scene& scene = _engine.GetScenes().ActiveScene();
  CourseRun run;
  run.name = scene.Name();
  run.buildIndex = scene.BuildIndex();
  run.startFrame = run.lastProgress = run.lastAdvance = Frame();
  run.startMoney = _store.GetFloat(game::ProgressKeys::playerMoney, game::ProgressDefaults::playerMoney);
  _attemptsOfCourse = (_courses > 0 && _lastBuildIndex == run.buildIndex) ? _attemptsOfCourse + 1 : 1;
  _lastBuildIndex = run.buildIndex;
  _run = run;
}

void Autoplay::EndUnfinished() {
  _run->outcome = Outcome::Unfinished;
  _run->endFrame = Frame();
  EndRun(false);
}

void Autoplay::GiveUp() {
  if (_run && _run->outcome == Outcome::None) EndUnfinished();
}

void Autoplay::EndRun(bool campaignContinues) {
  const CourseRun& run = *_run;
  game::UIManager* ui = Interface(_engine);
  const int clones = ui ? ui->NumberOfClones() : 0;
  const float money = _store.GetFloat(game::ProgressKeys::playerMoney, game::ProgressDefaults::playerMoney) - run.startMoney;
  const long frames = run.endFrame - run.startFrame;
  _out << "course " << run.name << ": " << OutcomeText(int(run.outcome)) << ", launches " << run.launches << ", clones "
       << clones << ", money " << Money(money) << ", fences " << run.fences << ", frames " << frames << "\n";
  ++_courses;
  _launches += run.launches;
  _clones += clones;
  _fences += run.fences;
  _frames += frames;
  _money += money;
  const int last = _engine.GetScenes().SceneCountInBuildSettings() - 1;
  switch (run.outcome) {
    case Outcome::FinalFence: ++_won; break;
    case Outcome::Stall: ++_stalls; break;
    case Outcome::GameOver: ++_lost; break;
    default: ++_unfinished; break;
  }
  const bool won = run.outcome == Outcome::FinalFence || run.outcome == Outcome::Stall;
  if (!campaignContinues || (won && run.buildIndex >= last) ||
      (run.outcome == Outcome::GameOver && _attemptsOfCourse >= kAttemptsPerCourse))
    _done = true;
}

void Autoplay::PrintTotal() {
  _out << "total: courses " << _courses << " (won by final fence " << _won << ", won by stall " << _stalls
       << ", lost by game over " << _lost;
  if (_unfinished) _out << ", unfinished " << _unfinished;
  _out << "), launches " << _launches << ", clones " << _clones << ", money " << Money(_money) << ", fences " << _fences
       << ", frames " << _frames << "\n";
}

bool Autoplay::BallReady() const {
  bool ready = false;
  for (game::BallLaunchController* ball : _engine.FindAll<game::BallLaunchController>()) {
    if (ball->IsClosestBall() && ball->_isIdle) ready = true;
    // Like a player, wait for the balls still rolling on the course to come to rest.
    const auto* identity = ball->GetComponent<game::BallIdentifier>();
    const auto* body = ball->GetComponent<engine::Rigidbody>();
    if (identity && identity->Enabled() && body && ball->GetGameObject().GetTransform().Position().y > -5 &&
        glm::length(body->Velocity()) > 0.5f)
      return false;
  }
  return ready;
}

void Autoplay::Launch() {
  CourseRun& run = *_run;
  ++run.launches;
  run.launchedAt = run.lastProgress = Frame() + 4;
  // Both draws are made on every launch, so a run's random sequence does not depend on the scores.
  const float pick = std::uniform_real_distribution<float>(0, 1)(_rng);
  const float randomTurn = std::uniform_real_distribution<float>(-kRandomTurnLimit, kRandomTurnLimit)(_rng);
  if (pick >= _skill) {
    QueueDrag(randomTurn);
    return;
  }
  constexpr int n = int(std::size(kCandidateTurns));
  const std::vector<double> scores = ScoreInCopies(n, [this](int i) { return ScoreCandidate(kCandidateTurns[i]); });
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (scores[i] > scores[best]) best = i;
  QueueDrag(kCandidateTurns[best]);
}

void Autoplay::QueueDrag(float degrees) {
  const float dx = degrees / (kTouchPadDegreesPerPixelSecond * _frameTime);
  const long f = Frame();
  using Kind = engine::InputEvent::Kind;
  // The drag is centred on the screen, so a wide turn stays on it too (90 degrees is half its width).
  const engine::Vec2 start{std::clamp(kDragStart.x - dx / 2, 0.0f, kScreenWidth), kDragStart.y};
  const engine::Vec2 end{std::clamp(start.x + dx, 0.0f, kScreenWidth), kDragStart.y};
  _pointer.At(f + 1, {Kind::Press, 0, start});
  _pointer.At(f + 2, {Kind::Move, 0, {start.x + dx / 2, kDragStart.y}});
  _pointer.At(f + 3, {Kind::Move, 0, end});
  _pointer.At(f + 4, {Kind::Release, 0, end});
}

double Autoplay::ScoreCandidate(float degrees) {
  // This runs in a copy of the process: it may play on, and it leaves the player's store and terminal
  // alone.
  _store.SwitchToMemoryCopy();
  _log.Silence();
  engine::Log::SetEchoToStderr(false);
  _log.Take();
  QueueDrag(degrees);
  const long start = Frame();
  const long cap = long(kLookAheadSeconds / _frameTime);
  long readyAt = -1;
  int cloners = 0, fences = 0, goals = 0, ramps = 0;
  bool finalFence = false, stall = false, gameOver = false;
  while (Frame() - start < cap) {
    _engine.Step(_frameTime);
    for (const TracedEvent& event : _log.Take()) {
      const std::string& name = event.name;
      if (name == "OnClonerBallHit") ++cloners;
      else if (name == "OnFenceBreak") ++fences;
      else if (name == "OnUpdateGoal") ++goals;
      else if (name == "OnFinalRamp") ramps = 1;
      else if (name == "OnFinalFenceBreak") finalFence = true;
      else if (name == "OnWinLevel") stall = true;
      else if (name == "OnGameOver") gameOver = true;
    }
    if (finalFence || stall || gameOver) break;
    // Once the next ball is ready, watch a while longer: a fence left short of its hits stalls.
    if (readyAt < 0 && Frame() - start > long(2.5f / _frameTime) && BallReady()) readyAt = Frame();
    if (readyAt >= 0 && Frame() - readyAt > long(kStallWatchSeconds / _frameTime)) break;
  }
  const double frames = double(Frame() - start);
  if (finalFence) return 1e7 - frames;
  if (gameOver) return -1e7;
  // A stalled fence wins the course short of its final fence: worse than any launch that plays on with a
  // cloner ball fired, better than a launch that fires none and brings game over nearer.
  if (stall) return 5e4 + 1e3 * cloners - frames;
  double score = (cloners > 0 ? 1e5 : 0) + 1e4 * fences + 1e4 * ramps + 1e3 * goals + 5e3 * cloners;
  // How near the course's end the play got: the ball nearest the final fence.
  engine::Vec3 finish{0};
  for (game::Fence* fence : _engine.FindAll<game::Fence>())
    if (fence->finalFence) finish = fence->GetGameObject().GetTransform().Position();
  double nearest = 1e4;
  for (game::BallIdentifier* ball : _engine.FindAll<game::BallIdentifier>())
    if (ball->Enabled()) nearest = std::min(nearest, double(glm::distance(ball->GetGameObject().GetTransform().Position(), finish)));
  return score - 10 * nearest;
}

bool Autoplay::PressPanelButton(bool winPanel) {
  game::UIManager* ui = Interface(_engine);
  engine::GameObject* panel = winPanel ? ui->WinLevelPanel.Get() : ui->GameOverPanel.Get();
  engine::Button* button = panel ? panel->GetComponentInChildren<engine::Button>() : nullptr;
  engine::RectTransform* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  const auto corners = rect ? rect->ScreenCorners() : std::nullopt;
  if (!corners) return false;
  engine::Vec2 centre{0};
  for (const engine::Vec2& c : *corners) centre += c * 0.25f;
  using Kind = engine::InputEvent::Kind;
  const long f = Frame();
  _pointer.At(f + 1, {Kind::Move, 0, centre});
  _pointer.At(f + 2, {Kind::Press, 0, centre});
  _pointer.At(f + 6, {Kind::Release, 0, centre});
  return true;
}

}  // namespace mowball

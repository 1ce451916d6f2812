// The frame cost of the game beside bare Bullet and beside a lean entity layer, measured fairly: each
// iteration times one game frame, one bare Bullet step and one lean frame of the same bodies, one after
// the other, the side that goes first turning round, so all three see the same machine.
//
// BM_GameFrame/<balls>/<rolling>: a course scene loaded through the scene loader (the hub, the
//   interface event system, a canvas, the camera follower and rig, a ground box) holding N balls made
//   from templates/ball.json on a grid. The game side runs Engine::Step of one fixed step (ball
//   controllers, ground checks, follower, interface, physics and its contacts, render data); the bare
//   side steps a Bullet world as a Bullet user writes it (BareBulletWorld.h) holding a ground box and N
//   spheres with the same mass, radius, friction, damping and sweep settings; the lean side steps
//   another such world and does the frame's per-ball work over plain arrays (LeanCrowd.h). Resting:
//   the balls start still and may fall asleep on every side. Rolling: before each frame every side
//   gives every ball the same velocity, turning at 1 rad/s, so the balls roll in small circles.
// BM_ClonerBurst/<clones>: the frame after a cloner's burst, making the clones included. The clones
//   are made as a cloner makes them (the clone template, inside a disc of the cloner's default spawn
//   radius, each launched along +Z at twice the default force), then one game frame runs; the bare
//   side makes spheres at the same places with the same velocities, then steps. Every iteration builds
//   its scene afresh, the side that goes first alternating, and one untimed burst warms the process up
//   first. The game's making of the clones alone is also shown as `spawn_us`.
//
// BM_LoadAndTearDown/<small>/<large>: loading (and the first frame) and tearing down 200 against 2,000
// balls, and 2,000 against 4,000; beside each, a bare Bullet world of the same balls made, stepped once
// and destroyed, so the growth can be read against what Bullet itself pays.
//
// BM_GameFrame also times the first game frame after the load on its own (`first_us`), and the bare
// world's first step, where every ball is still awake (`first_bare_us`).
//
// After the table the program prints `share <case> engine-contacts: <value>` (the engine's own contact
// collection and delivery, the components' callbacks left out, over the game frame) and `share <case>
// bullet-step: <value>` (Bullet's step over the game frame) for the bursts, then, as its last lines,
// `ratio <case> game-vs-bare: <value>` and `ratio <case> game-vs-lean: <value>` (game time over the
// other side's), `ratio <case> first-frame-vs-steady`, `ratio <case> first-frame game-vs-bare` and the load ratios; medians when run with
// --benchmark_repetitions. Run: build/bin/bench_game_frame (see bench/README.md).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BareBulletWorld.h"
#include "LeanCrowd.h"
#include "engine/EngineModules.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"

#include "RatioReporter.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kSpacing = 1.5f;
constexpr float kBallRadius = 0.5f;
constexpr float kBallDrag = 0.1f;          // as in templates/ball.json
constexpr float kClonerSpawnRadius = 0.3f;  // the cloner's default
constexpr float kClonerForce = 5;           // the cloner's default
constexpr float kStopVelocity = 2.5f;       // the ball controller's default

std::string AssetRoot() { return std::string(MOWBALL_SOURCE_DIR) + "/assets"; }

float GroundHalfSize(int balls) { return std::ceil(std::sqrt(float(balls))) * kSpacing * 0.5f + 20; }

Vec3 GridPlace(int i, int n) {
  const int side = int(std::ceil(std::sqrt(float(n))));
  const float half = float(side - 1) * kSpacing * 0.5f;
  return Vec3(float(i % side) * kSpacing - half, kBallRadius, float(i / side) * kSpacing - half);
}

// A course scene file with the game's frame machinery and `balls` balls on a grid (the first one the
// closest ball, idle, as a course's start ball is).
std::string WriteCourse(int balls) {
  const float half = GroundHalfSize(balls);
  std::ostringstream s;
  s << R"({"objects": [
  {"id": "events", "name": "Events", "components": [{"type": "EventsManager"}]},
  {"id": "eventSystem", "name": "Event System", "components": [{"type": "EventSystem"}]},
  {"id": "ground", "name": "Ground", "layer": 6, "transform": {"position": [0, -0.5, 0], "scale": [)"
    << half * 2 << ", 1, " << half * 2 << R"(]},
   "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"primitive": 1}}]},
  {"id": "follower", "name": "Camera Follower", "transform": {"position": [0, 0.5, 0]},
   "components": [{"type": "Follower", "fields": {"speed": 20, "stopVelocity": 0.3}}],
   "children": [{"id": "followCamera", "name": "Follow Camera", "transform": {"position": [0, 7, -10]},
                 "components": [{"type": "VirtualCamera", "fields": {"priority": 1}}]}]},
  {"id": "mainCamera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 7.5, -10]},
   "components": [{"type": "Camera"}, {"type": "VirtualCameraRig"}]},
  {"id": "interface", "name": "Interface", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
   "children": [{"id": "money", "name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "0"}}]}]})";
  for (int i = 0; i < balls; ++i) {
    const Vec3 p = GridPlace(i, balls);
    s << ",\n  {\"instance\": \"templates/ball.json\", \"id\": \"ball" << i << "\", \"name\": \"Ball\", "
      << "\"transform\": {\"position\": [" << p.x << ", " << p.y << ", " << p.z << "]}";
    if (i == 0)
      s << R"(, "overrides": {"ball": {"BallLaunchController": {"isClosestBall": true, "_isIdle": true}, "BallIdentifier": {"isInLevel": true}}})";
    s << "}";
  }
  s << "\n]}\n";
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("mowball_bench_course_" + std::to_string(balls) + ".json")).string();
  std::ofstream(path) << s.str();
  return path;
}

struct Game {
  std::unique_ptr<Engine> engine;
  std::vector<Rigidbody*> balls;
};

Game LoadGame(int balls) {
  Game g;
  g.engine = CreateEngine();
  game::RegisterGameComponents(g.engine->GetRegistry());
  g.engine->SetStore(OpenMemoryStore());
  g.engine->Start();
  SceneLoadOptions options;
  options.assetRoot = AssetRoot();
  LoadSceneFile(*g.engine, g.engine->GetScenes().ActiveScene(), WriteCourse(balls), options);
  for (Rigidbody* rb : g.engine->FindAll<Rigidbody>()) g.balls.push_back(rb);
  return g;
}

// The bare side: a ground box and spheres made like the engine's ball bodies.
std::unique_ptr<bench::BareBulletWorld> BareCourse(float groundHalf) {
  auto world = std::make_unique<bench::BareBulletWorld>();
  world->AddBox({Vec3(groundHalf, 0.5f, groundHalf), Vec3(0, -0.5f, 0), 0.6f, btBroadphaseProxy::StaticFilter,
                 btBroadphaseProxy::AllFilter});
  return world;
}

// The ball template's body: its drag as Bullet's damping for one step of `dt`, rotation frozen.
bench::BareSphere BareBall(float dt) {
  const float damping = std::clamp(1.0f - std::pow(1.0f + kBallDrag * dt, -1.0f / dt), 0.0f, 1.0f);
  return {kBallRadius, 0.6f, damping, 0, true, true};
}

// The ball template's children as their places under the ball, for the lean side.
std::vector<Mat4> ChildPlaces(const Transform& ball) {
  std::vector<Mat4> places;
  const Mat4 toBall = ball.WorldToLocalMatrix();
  auto walk = [&](auto& self, const Transform& t) -> void {
    for (int i = 0; i < t.ChildCount(); ++i) {
      places.push_back(toBall * t.GetChild(i)->LocalToWorldMatrix());
      self(self, *t.GetChild(i));
    }
  };
  walk(walk, ball);
  return places;
}

Vec3 RollingVelocity(double t) { return Vec3(3 * std::cos(t), 0, 3 * std::sin(t)); }

// Seconds `f` takes.
template <class F>
double Timed(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration runs one game frame, one bare step and one lean frame of the same bodies, the side
// that goes first turning round from one iteration to the next.
void BM_GameFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool rolling = state.range(1) != 0;
  Game g = LoadGame(n);
  const float dt = g.engine->GetTime().FixedDeltaTime();
  const auto bareWorld = BareCourse(GroundHalfSize(n)), leanWorld = BareCourse(GroundHalfSize(n));
  bench::BareBulletWorld& bare = *bareWorld;
  bench::LeanCrowd lean(*leanWorld, ChildPlaces(g.balls.front()->GetTransform()), kStopVelocity);
  for (Rigidbody* rb : g.balls) {
    bare.AddSphere(BareBall(dt), rb->Position());
    lean.Add(leanWorld->AddSphere(BareBall(dt), rb->Position()));
  }
  const Camera* camera = Camera::Main(*g.engine);
  const Vec3 goal(0, 0, 1000);  // where a course's goal lies, ahead of every ball
  long frame = 0;
  auto drive = [&] {
    if (!rolling) return;
    const Vec3 v = RollingVelocity(double(frame) * dt);
    for (Rigidbody* rb : g.balls) rb->SetVelocity(v);
    bare.SetVelocity(v);
    leanWorld->SetVelocity(v);
  };
  const auto gameFrame = [&] { g.engine->Step(dt); };
  const auto bareFrame = [&] { bare.Step(dt); };
  const auto leanFrame = [&] { lean.Frame(dt, camera ? camera->GetTransform().Rotation() : IdentityQuat(), goal); };
  // Three simulated seconds first: long enough for resting bodies to fall asleep where they may. The
  // first game frame after the load is timed on its own.
  double firstFrame = 0, firstBare = 0;
  for (int i = 0; i < 150; ++i, ++frame) {
    drive();
    if (i == 0) firstFrame = Timed(gameFrame), firstBare = Timed(bareFrame);
    else gameFrame(), bareFrame();
    leanFrame();
  }
  double seconds[3] = {0, 0, 0};  // game, bare, lean
  for (auto _ : state) {
    drive();
    if (frame % 3 == 0) {
      seconds[0] += Timed(gameFrame), seconds[1] += Timed(bareFrame), seconds[2] += Timed(leanFrame);
    } else if (frame % 3 == 1) {
      seconds[1] += Timed(bareFrame), seconds[2] += Timed(leanFrame), seconds[0] += Timed(gameFrame);
    } else {
      seconds[2] += Timed(leanFrame), seconds[0] += Timed(gameFrame), seconds[1] += Timed(bareFrame);
    }
    ++frame;
  }
  int awake = 0;
  for (Rigidbody* rb : g.balls) awake += !rb->IsSleeping();
  const double iterations = double(state.iterations());
  state.counters["game_us"] = seconds[0] / iterations * 1e6;
  state.counters["bare_us"] = seconds[1] / iterations * 1e6;
  state.counters["lean_us"] = seconds[2] / iterations * 1e6;
  state.counters["first_us"] = firstFrame * 1e6;
  state.counters["first_bare_us"] = firstBare * 1e6;
  state.counters["awake_game"] = awake;
  state.counters["awake_bare"] = bare.Awake();
  state.SetLabel(std::to_string(n) + (rolling ? " balls rolling" : " balls resting"));
}

// The frame after a burst: a course holding one ball that has run a few frames, and the places where
// `clones` clones appear in the cloner's spawn disc, 10 units in front of it. Each side is set up right
// before it steps, as a cloner makes its clones in the frame they first collide: the game side makes
// the clones from the template and launches them as a cloner does; the bare side makes a world of
// spheres at the same places with the same velocities.
class Burst {
 public:
  explicit Burst(int clones) : _game(LoadGame(1)), _dt(_game.engine->GetTime().FixedDeltaTime()) {
    Engine& engine = *_game.engine;
    for (int i = 0; i < 5; ++i) engine.Step(_dt);
    for (Rigidbody* rb : _game.balls) _balls.push_back({rb->Position(), rb->Velocity()});
    const Vec3 cloner(0, kBallRadius, 10);
    for (int i = 0; i < clones; ++i) {
      const Vec3 r = engine.GetRandom().InsideUnitSphere();
      _spawns.emplace_back(cloner.x + r.x * kClonerSpawnRadius, cloner.y, cloner.z + r.z * kClonerSpawnRadius);
    }
  }

  Engine& GameEngine() { return *_game.engine; }

  /// Makes the clones (their time also goes to `spawnSeconds`), then steps one game frame; returns the
  /// time of both.
  double StepGame(double& spawnSeconds) {
    Engine& engine = *_game.engine;
    GameObject& clone = TemplateLibrary::Of(engine).Load("templates/clone.json", AssetRoot());
    const double making = Timed([&] {
      for (const Vec3& spawn : _spawns) {
        GameObject& ball = engine.Instantiate(clone, spawn, IdentityQuat());
        if (auto* body = ball.GetComponent<Rigidbody>()) body->AddForce(kLaunch, ForceMode::VelocityChange);
      }
    });
    spawnSeconds += making;
    return making + Timed([&] { engine.Step(_dt); });
  }

  /// Makes the bare world with the course's balls, then times making the clones' bodies and one step.
  double StepBare() {
    _bare = BareCourse(GroundHalfSize(1));
    for (const auto& [place, velocity] : _balls) _bare->AddSphere(BareBall(_dt), place, velocity);
    return Timed([&] {
      for (const Vec3& spawn : _spawns) _bare->AddSphere(BareBall(_dt), spawn, kLaunch);
      _bare->Step(_dt);
    });
  }

 private:
  static constexpr Vec3 kLaunch{0, 0, 2 * kClonerForce};

  Game _game;
  float _dt;
  std::vector<std::pair<Vec3, Vec3>> _balls;  // the course's balls before the burst: place, velocity
  std::vector<Vec3> _spawns;
  std::unique_ptr<bench::BareBulletWorld> _bare;
};

void BM_ClonerBurst(benchmark::State& state) {
  const int clones = int(state.range(0));
  // The process's first burst also grows its heap and faults in fresh pages (its frame took about
  // half again as long as the later ones, on both sides); a game meets its bursts in a process that
  // has run for a while, so one burst goes untimed first.
  {
    Burst warmUp(clones);
    double untimed = 0;
    warmUp.StepGame(untimed);
    warmUp.StepBare();
  }
  double gameSeconds = 0, bareSeconds = 0, spawnSeconds = 0;
  PhysicsStepTimes times;
  bool gameFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto burst = std::make_unique<Burst>(clones);
    // Where the game frame's physics time goes, the game's contact callbacks included.
    GetPhysics3D(burst->GameEngine()).MeasureStepTimes(&times);
    // Whichever side goes second finds the caches as the other left them: the order alternates.
    if (gameFirst) {
      gameSeconds += burst->StepGame(spawnSeconds);
      bareSeconds += burst->StepBare();
    } else {
      bareSeconds += burst->StepBare();
      gameSeconds += burst->StepGame(spawnSeconds);
    }
    gameFirst = !gameFirst;
    GetPhysics3D(burst->GameEngine()).MeasureStepTimes(nullptr);
    burst.reset();
    state.ResumeTiming();
  }
  const double iterations = double(state.iterations());
  state.counters["game_us"] = gameSeconds / iterations * 1e6;
  state.counters["bare_us"] = bareSeconds / iterations * 1e6;
  // The engine's own share of the contacts: collecting them, and delivering them less the time spent
  // inside the components' callbacks.
  state.counters["contacts_us"] = (times.collect + times.deliver - times.callbacks) / iterations * 1e6;
  state.counters["bullet_us"] = times.bullet / iterations * 1e6;
  // Making the clones, in the cloner's frame before this one: their bodies enter the world and the
  // broadphase pairs them with one another there.
  state.counters["spawn_us"] = spawnSeconds / iterations * 1e6;
  state.SetLabel(std::to_string(clones) + " clones");
}

// Loading and tearing down a small course and a large one, alternating; the ratios show how both grow
// with the number of balls (linear growth gives large / small). Each iteration loads the small course
// as many times as it takes to match the large one's balls, half before and half after it, so both
// sides are timed over the same amount of work and the small side's few milliseconds are not swamped
// by the machine's noise. 200 against 2,000 balls is the case the goal is set for; 2,000 against 4,000
// shows the growth once neither course fits the processor's caches.
void BM_LoadAndTearDown(benchmark::State& state) {
  const int small = int(state.range(0)), large = int(state.range(1)), smallRuns = large / small;
  const std::string smallPath = WriteCourse(small), largePath = WriteCourse(large);
  double load[2] = {0, 0}, teardown[2] = {0, 0}, bareLoad[2] = {0, 0}, bareTeardown[2] = {0, 0};
  // Bullet's own growth over the same balls: making the world, its first step, and destroying it.
  auto runBare = [&](int k, float dt) {
    const int balls = k == 0 ? small : large;
    auto t0 = Clock::now();
    auto world = BareCourse(GroundHalfSize(balls));
    for (int i = 0; i < balls; ++i) world->AddSphere(BareBall(dt), GridPlace(i, balls));
    world->Step(dt);
    auto t1 = Clock::now();
    world.reset();
    auto t2 = Clock::now();
    bareLoad[k] += std::chrono::duration<double>(t1 - t0).count();
    bareTeardown[k] += std::chrono::duration<double>(t2 - t1).count();
  };
  auto run = [&](int k, bool timed = true) {
    auto engine = CreateEngine();
    game::RegisterGameComponents(engine->GetRegistry());
    engine->SetStore(OpenMemoryStore());
    engine->Start();
    SceneLoadOptions options;
    options.assetRoot = AssetRoot();
    auto t0 = Clock::now();
    LoadSceneFile(*engine, engine->GetScenes().ActiveScene(), k == 0 ? smallPath : largePath, options);
    const float dt = engine->GetTime().FixedDeltaTime();
    engine->Step(dt);
    auto t1 = Clock::now();
    engine.reset();
    auto t2 = Clock::now();
    if (!timed) return;
    load[k] += std::chrono::duration<double>(t1 - t0).count();
    teardown[k] += std::chrono::duration<double>(t2 - t1).count();
    runBare(k, dt);
  };
  // The process's heap grows to the large course once, untimed, as it already has to the small one:
  // otherwise the first large load alone pays the page faults of that growth.
  run(1, false);
  for (auto _ : state) {
    for (int i = 0; i < smallRuns / 2; ++i) run(0);
    run(1);
    for (int i = smallRuns / 2; i < smallRuns; ++i) run(0);
  }
  const double iterations = double(state.iterations());
  state.counters["load_small_ms"] = load[0] / (iterations * smallRuns) * 1e3;
  state.counters["load_large_ms"] = load[1] / iterations * 1e3;
  state.counters["teardown_small_ms"] = teardown[0] / (iterations * smallRuns) * 1e3;
  state.counters["teardown_large_ms"] = teardown[1] / iterations * 1e3;
  state.counters["bare_load_small_ms"] = bareLoad[0] / (iterations * smallRuns) * 1e3;
  state.counters["bare_load_large_ms"] = bareLoad[1] / iterations * 1e3;
  state.counters["bare_teardown_small_ms"] = bareTeardown[0] / (iterations * smallRuns) * 1e3;
  state.counters["bare_teardown_large_ms"] = bareTeardown[1] / iterations * 1e3;
  state.SetLabel(std::to_string(large) + "-vs-" + std::to_string(small) + " balls");
}

}  // namespace

BENCHMARK(BM_LoadAndTearDown)->Args({200, 2000})->Args({2000, 4000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameFrame)
    ->ArgsProduct({{10, 100, 1000, 2000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_ClonerBurst)->Arg(12)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  using bench::RatioReporter;
  return bench::RunWithRatios(argc, argv, [](const RatioReporter::Run& r, std::vector<RatioReporter::Ratio>& out) {
    RatioReporter::Add(out, r, "load " + r.report_label, "load_large_ms", "load_small_ms");
    RatioReporter::Add(out, r, "teardown " + r.report_label, "teardown_large_ms", "teardown_small_ms");
    RatioReporter::Add(out, r, "bare load " + r.report_label, "bare_load_large_ms", "bare_load_small_ms");
    RatioReporter::Add(out, r, "bare teardown " + r.report_label, "bare_teardown_large_ms", "bare_teardown_small_ms");
    const std::string name = (r.run_name.function_name == "BM_ClonerBurst" ? "burst " : "") + r.report_label;
    RatioReporter::Add(out, r, name + " game-vs-bare", "game_us", "bare_us");
    RatioReporter::Add(out, r, name + " game-vs-lean", "game_us", "lean_us");
    RatioReporter::Add(out, r, name + " first-frame-vs-steady", "first_us", "game_us");
    RatioReporter::Add(out, r, name + " first-frame game-vs-bare", "first_us", "first_bare_us");
    RatioReporter::Add(out, r, name + " engine-contacts", "contacts_us", "game_us", 2, "share");
    RatioReporter::Add(out, r, name + " bullet-step", "bullet_us", "game_us", 2, "share");
  });
}

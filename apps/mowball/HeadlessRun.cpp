/*
 * Builds the game's engine and steps it without a window in one of three modes: a check of the
 * scene data, an autoplay campaign, or a scripted run that ends in a report. Each mode starts from
 * CreateGameEngine. The two playing modes then install store, input and sound before SetBuild
 * names the scenes, and step with a fixed frame time. Scene load errors are printed and give exit
 * code 1, while bad paths and input scripts leave as UsageError for the caller.
 */
#include "HeadlessRun.h"
#include "GameSetup.h"

#include <filesystem>
#include <iomanip>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/common/EventTrace.h"
#include "game/flow/ProgressKeys.h"
#include "physics_prediction/PredictionComponents.h"
#include "AssetFolder.h"
#include "Autoplay.h"
#include "BuiltInInput.h"
#include "Sound.h"

namespace mowball {
namespace {

using namespace engine;

std::unique_ptr<ScriptedInput> LoadInput(const Options& options) {
  try {
    // With no input path the built-in script is parsed; its label stands in for a file name.
    if (options.inputPath.empty()) return std::make_unique<ScriptedInput>(ScriptedInput::Parse(kBuiltInInput, "built-in input"));
    return std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(options.inputPath));
  } catch (const std::runtime_error& e) {
    // Read and parse failures alike become UsageError, so the caller can tell bad user input from
    // other runtime errors.
    throw UsageError(e.what());
  }
}

void PrintLoadErrors(const SceneLoadException& e, std::ostream& err) {
  for (const SceneLoadError& problem : e.Errors()) err << problem.ToString() << "\n";
}

}  // namespace

std::unique_ptr<Engine> CreateGameEngine(const Options& options, std::ostream& out) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  prediction::InstallPrediction(*engine);
  engine->GetRandom().Seed(options.seed);
  try {
    UseSoundFolder(*engine, FindAssetFolder());
  } catch (const std::runtime_error&) {
    // No assets folder beside the executable (the web page packs its own): the caller names one.
  }
  // Only "events" has an effect in this loop; other trace names pass through it unnoticed.
  for (auto& what : options.trace)
    if (what == "events")
      engine->AddSystem(std::make_unique<game::EventTrace>(
          out, std::set<std::string, std::less<>>(options.traceIgnore.begin(), options.traceIgnore.end())));
  return engine;
}

std::string BuildListPath(const Options& options) {
  if (options.buildPath.empty()) return FindAssetFolder() + "/build.json";
  // Only a path given by the user is tested here; the default path is returned without a look at
  // the file.
  if (!std::filesystem::is_regular_file(options.buildPath)) throw UsageError(options.buildPath + ": no such build list");
  return options.buildPath;
}

int RunCheck(const Options& options, std::ostream& out) {
  auto engine = CreateGameEngine(options, out);
  // A scene path takes precedence over the build list, and a non-zero result from CheckBuild
  // becomes exit code 1.
  if (options.scenePath.empty()) return CheckBuild(*engine, BuildListPath(options), out) ? 1 : 0;
  if (!std::filesystem::is_regular_file(options.scenePath)) throw UsageError(options.scenePath + ": no such scene file");
  const std::vector<SceneLoadError> errors = CheckSceneFile(*engine, options.scenePath);
  for (const SceneLoadError& e : errors) out << e.ToString() << "\n";
  out << "checked " << options.scenePath << ": "
      << (errors.empty() ? std::string("no problems")
                         : std::to_string(errors.size()) + " problem" + (errors.size() == 1 ? "" : "s"))
      << "\n";
  return errors.empty() ? 0 : 1;
}

// A single scene becomes a build list of one entry, so it is also the last course, and an autoplay
// campaign ends once it is won.
void SetBuild(Engine& engine, const Options& options) {
  if (!options.scenePath.empty()) {
    if (!std::filesystem::is_regular_file(options.scenePath)) throw UsageError(options.scenePath + ": no such scene file");
    engine.GetScenes().SetBuildList({SceneFileEntry(options.scenePath)});
  } else {
    engine.GetScenes().SetBuildList(LoadBuildList(BuildListPath(options)));
  }
}

// The autoplay reads the game's event trace; the user sees it only when asking for it.
int RunAutoplay(const Options& options, std::ostream& out, std::ostream& err) {
  Options quiet = options;
  // With its trace list cleared, CreateGameEngine adds no EventTrace of its own. The one added
  // below feeds the log, which forwards the lines; keeping both would print each event twice.
  quiet.trace.clear();
  auto engine = CreateGameEngine(quiet, out);
  const bool traced = !options.trace.empty();
  EventLog log(traced ? &out : nullptr, std::set<std::string, std::less<>>(options.traceIgnore.begin(), options.traceIgnore.end()));
  std::ostream logStream(&log);
  engine->AddSystem(std::make_unique<game::EventTrace>(logStream));
  const std::string storePath = options.storePath.empty() ? DefaultStorePath() : options.storePath;
  auto store = std::make_unique<SwitchableStore>(OpenFileStore(storePath));
  // The reference is taken before ownership moves to the engine, because the player still needs
  // the store to switch it to a memory copy in look-aheads. The pointer script below is handled
  // the same way.
  SwitchableStore& storeRef = *store;
  engine->SetStore(std::move(store));
  auto pointer = std::make_unique<PointerScript>();
  PointerScript& pointerRef = *pointer;
  engine->SetInputSource(std::move(pointer));
  StartSound(*engine, SdlAudioOutput::Mode::Recorded, err);
  Autoplay player(*engine, pointerRef, log, storeRef, options.autoplaySkill, options.seed, options.frameTime, out);
  try {
    SetBuild(*engine, options);
    // --frames caps the campaign: the course being played when it is reached ends unfinished.
    bool over = false;
    // Without --frames the loop runs until the player reports the campaign over. With --frames 0
    // no step is made, no course starts and the total line shows zeros.
    for (long frame = 0; !over && (!options.framesGiven || frame < options.frames); ++frame) {
      engine->Step(options.frameTime);
      // The player looks after the step, so it reads the events of that very frame and queues
      // gestures for later ones.
      over = !player.AfterFrame();
    }
    // When the player ended the campaign itself, the last course already has its line; only the
    // frame cap leaves one open.
    if (!over) player.GiveUp();
  } catch (const SceneLoadException& e) {
    // Courses finished before the failed load have printed their lines, but the total line is left
    // out.
    PrintLoadErrors(e, err);
    return 1;
  }
  player.PrintTotal();
  // Lost or unfinished courses do not change the exit code; they show only in the printed lines.
  return 0;
}

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
  // The check is tested first, so it wins when autoplay is asked for too.
  if (options.check) return RunCheck(options, out);
  if (options.autoplay) return RunAutoplay(options, out, err);
  auto engine = CreateGameEngine(options, out);
  std::string storePath = options.storePath.empty() ? DefaultStorePath() : options.storePath;
  engine->SetStore(OpenFileStore(storePath));
  engine->SetInputSource(LoadInput(options));
  StartSound(*engine, SdlAudioOutput::Mode::Recorded, err);
  try {
    SetBuild(*engine, options);
    // Steps exactly the requested number of frames, whether or not the input script has run out.
    for (long i = 0; i < options.frames; ++i) engine->Step(options.frameTime);
  } catch (const SceneLoadException& e) {
    PrintLoadErrors(e, err);
    return 1;
  }
  const Time& t = engine->GetTime();
  Scene& scene = engine->GetScenes().ActiveScene();
  out << std::fixed << std::setprecision(2);
  // Four decimals are used for the frame time alone: a step of 1/60 prints as 0.0167, where two
  // decimals would show 0.02. The stream keeps its fixed, two-decimal format after the return.
  out << "mowball headless: " << t.FrameCount() << " frames of " << std::setprecision(4) << options.frameTime
      << " s (" << std::setprecision(2) << t.TimeSinceStart() << " s simulated), seed " << options.seed << "\n";
  out << "  scene: " << scene.Name() << " (build index " << scene.BuildIndex() << "), " << engine->ObjectCount()
      << " objects\n";
  KeyValueStore& store = engine->GetStore();
  // The second arguments are what a store without these keys reports: money 0.00 and income 0.10.
  // The clone figure is converted from the stored value, not printed raw.
  out << "  progress (" << storePath << "): money " << store.GetFloat("playerMoney", 0) << ", income "
      << store.GetFloat("moneyDelta", 0.1f) << ", clones per cloner "
      << game::ClonesMadePerCloner(store.GetInt(game::ProgressKeys::cloneDelta, game::ProgressDefaults::cloneDelta)) << "\n";
  return 0;
}

}  // namespace mowball

#include "HeadlessRun.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/flow/EventTrace.h"

namespace mowball {
namespace {

using namespace engine;

// Until levels come from scene files, the headless run plays a small scene built here: a pivot that
// turns with horizontal drags and "launches" along its forward direction on release.
class DemoAimer : public Behaviour {
 public:
  std::ostream* out = nullptr;
  void OnEveryFrame() override {
    Input& in = GetEngine().GetInput();
    if (in.GetMouseButton(0)) {
      const PointerState* p = in.Pointer(0);
      float turn = p->delta.x * 10.0f * GetEngine().GetTime().DeltaTime();
      GetTransform().Rotate({0, turn, 0}, Space::Self);
    }
    if (in.GetMouseButtonUp(0)) {
      Vec3 f = GetTransform().Forward();
      *out << "frame " << GetEngine().GetTime().FrameCount() << ": launch toward (" << f.x << ", " << f.y << ", " << f.z
           << "), aim " << GetTransform().EulerAngles().y << " degrees\n";
      ++launches;
    }
  }
  int launches = 0;
};

const char* kBuiltInInput =
    "# aim right by 200 pixels over a few frames, then launch\n"
    "0.5 press 540 400\n"
    "0.55 move 590 400\n"
    "0.6 move 640 400\n"
    "0.65 move 740 400\n"
    "0.7 release 740 400\n";

std::unique_ptr<ScriptedInput> LoadInput(const Options& options) {
  try {
    if (options.inputPath.empty()) return std::make_unique<ScriptedInput>(ScriptedInput::Parse(kBuiltInInput, "built-in input"));
    return std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(options.inputPath));
  } catch (const std::runtime_error& e) {
    throw UsageError(e.what());
  }
}

}  // namespace

int RunHeadless(const Options& options, std::ostream& out) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->Registry());
  engine->GetRandom().Seed(options.seed);
  engine->SetStore(OpenFileStore(options.storePath.empty() ? DefaultStorePath() : options.storePath));
  for (auto& what : options.trace)
    if (what == "events") engine->AddSystem(std::make_unique<game::EventTrace>(out));
  engine->SetInputSource(LoadInput(options));
  GameObject& pivot = engine->CreateObject("Aim pivot");
  auto& aimer = pivot.AddComponent<DemoAimer>();
  aimer.out = &out;
  for (long i = 0; i < options.frames; ++i) engine->Step(options.frameTime);
  const Time& t = engine->GetTime();
  out << "mowball headless: " << t.FrameCount() << " frames of " << options.frameTime << " s (" << t.TimeSinceStart()
      << " s), seed " << options.seed << ", scene '" << engine->Scenes().ActiveScene().Name() << "', "
      << engine->ObjectCount() << " objects, " << aimer.launches << " launches\n";
  return 0;
}

}  // namespace mowball

#include "apps/mowball/web/WebRun.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "apps/mowball/GameSetup.h"
#include "apps/mowball/web/HapticCues.h"
#include "apps/mowball/HeadlessRun.h"
#include "apps/mowball/InputRecorder.h"
#include "apps/mowball/ScreenMapping.h"
#include "apps/mowball/Sound.h"
#include "apps/mowball/web/SyncedStore.h"
#include "apps/mowball/WindowInput.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/common/EventTrace.h"
#include "render_gl/Renderer.h"

namespace mowball {
namespace {

using namespace engine;

// The page's files: assets packed into mowball.data, progress on the IndexedDB mount index.html makes.
constexpr const char* kAssets = "/assets";
constexpr const char* kFont = "/assets/fonts/DejaVuSans.ttf";
constexpr const char* kStorePath = "/progress/progress.db";

// As in the window: at most this many frames between two drawings, and a stall is not caught up.
constexpr int kMaxFramesPerDrawing = 4;
constexpr double kMaxBacklogSeconds = 0.25;

// True when index.html mounted IndexedDB and read it back (false in private browsing, for one).
bool PersistentStorageReady() {
  return EM_ASM_INT({ return Module.mowballStorageReady ? 1 : 0; }) != 0;
}

void ShowNotice(const std::string& text) {
  EM_ASM({ Module.mowballNotice(UTF8ToString($0)); }, text.c_str());
}

struct PageGame {
  Options options;
  std::ostream* out = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<render_gl::Renderer> renderer;
  std::unique_ptr<HapticCues> cues;  // reads the event trace; outlives the engine, which writes to it
  std::unique_ptr<std::ostream> cueStream;
  std::unique_ptr<Engine> engine;
  SyncedStore* store = nullptr;
  WindowInput* live = nullptr;
  ScreenMapping mapping;
  double backlog = 0;
  double last = 0;
  bool firstFrameDrawn = false;
  // A fixed-length run: milliseconds per frame of stepping and drawing, and of the stepping alone.
  std::vector<double> frameWork, frameStepping;
};

// The one game of the page; the browser's main loop calls Frame on it.
PageGame* theGame = nullptr;

void FitCanvas(PageGame& g) {
  // The canvas fills the page (index.html sizes it in CSS); its pixels follow the device pixel ratio.
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  int w = std::max(1, int(cssWidth)), h = std::max(1, int(cssHeight));
  int oldW = 0, oldH = 0;
  SDL_GetWindowSize(g.window, &oldW, &oldH);
  if (w != oldW || h != oldH) SDL_SetWindowSize(g.window, w, h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int pw = std::max(1, int(cssWidth * ratio + 0.5)), ph = std::max(1, int(cssHeight * ratio + 0.5));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  if (cw != pw || ch != ph) emscripten_set_canvas_element_size("#canvas", pw, ph);
  g.mapping = ScreenMapping::ForWindow(w, h);
}

void Finish(PageGame& g) {
  emscripten_cancel_main_loop();
  char money[32];
  std::snprintf(money, sizeof money, "%.2f", double(g.engine->GetStore().GetFloat("playerMoney", 0)));
  *g.out << "mowball web: " << g.engine->GetTime().FrameCount() << " frames, scene "
         << g.engine->GetScenes().ActiveScene().Name() << ", money " << money << "\n";
  if (!g.frameWork.empty()) {
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    char line[160];
    std::snprintf(line, sizeof line, "mowball web: frame work median %.2f ms over %zu frames (stepping %.2f ms, slowest %.2f ms)",
                  median(g.frameWork), g.frameWork.size(), median(g.frameStepping),
                  *std::max_element(g.frameWork.begin(), g.frameWork.end()));
    *g.out << line << "\n";
  }
  g.out->flush();
  EM_ASM({ Module.mowballFinished(); });
}

void Frame() {
  PageGame& g = *theGame;
  for (SDL_Event event; SDL_PollEvent(&event);)
    if (g.live) g.live->Handle(event, g.mapping);
  FitCanvas(g);

  // Live play follows the wall clock; a scripted run steps and draws one frame per animation frame.
  const double now = emscripten_get_now() / 1000.0;
  if (g.live) g.backlog = std::min(g.backlog + (now - g.last), kMaxBacklogSeconds);
  else g.backlog = double(g.options.frameTime);
  g.last = now;
  const double frameTime = g.options.frameTime;
  bool finished = false;
  int stepped = 0;
  try {
    while (g.backlog >= frameTime && stepped < kMaxFramesPerDrawing && !finished) {
      if (g.live) {
        g.engine->GetScreen().width = g.mapping.EngineWidth();
        g.engine->GetScreen().height = g.mapping.EngineHeight();
      }
      g.engine->Step(float(frameTime));
      g.backlog -= frameTime;
      ++stepped;
      finished = g.options.framesGiven && g.engine->GetTime().FrameCount() >= g.options.frames;
    }
  } catch (const std::exception& e) {
    emscripten_cancel_main_loop();
    ShowNotice(std::string("The game stopped: ") + e.what());
    return;
  }
  const double steppedAt = emscripten_get_now();
  // Every set of this frame reaches IndexedDB before the next frame runs.
  if (g.store && g.store->TakeChanged()) EM_ASM({ Module.mowballFlushStore(); });
  g.out->flush();
  if (stepped > 0) {
    int fw = 0, fh = 0;
    emscripten_get_canvas_element_size("#canvas", &fw, &fh);
    g.renderer->Render(*g.engine, fw, fh);
    if (g.options.framesGiven) {
      glFinish();  // the drawing's cost, not only its submission
      g.frameWork.push_back(emscripten_get_now() - now * 1000.0);
      g.frameStepping.push_back(steppedAt - now * 1000.0);
    }
    if (!g.firstFrameDrawn) {
      g.firstFrameDrawn = true;
      EM_ASM({ Module.mowballFirstFrame(); });
    }
  }
  if (finished) Finish(g);
}

std::unique_ptr<KeyValueStore> OpenPageStore(const Options& options) {
  if (!options.storePath.empty()) return OpenFileStore(options.storePath);
  if (PersistentStorageReady()) {
    try {
      return OpenFileStore(kStorePath);
    } catch (const std::exception& e) {
      Log::Warning(std::string("progress store: ") + e.what());
    }
  }
  ShowNotice("This browser does not let the game keep its progress (private browsing?): it lasts until the page is closed.");
  return OpenMemoryStore();
}

int StartWebPage(const Options& options, std::ostream& out, std::ostream& err) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    err << "mowball: " << SDL_GetError() << "\n";
    return 2;
  }
  auto game = std::make_unique<PageGame>();
  PageGame& g = *game;
  g.options = options;
  g.out = &out;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  g.window = SDL_CreateWindow("Mowball", 0, 0, options.windowWidth, options.windowHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (g.window) g.context = SDL_GL_CreateContext(g.window);
  if (!g.context) {
    ShowNotice("This browser has no WebGL2, which Mowball needs to draw.");
    err << "mowball: no WebGL2 context: " << SDL_GetError() << "\n";
    return 2;
  }
  FitCanvas(g);

  g.renderer = std::make_unique<render_gl::Renderer>(kAssets, kFont);
  // The event trace feeds the haptic cues, and reaches the console only when it was asked for.
  Options untraced = options;
  untraced.trace.clear();
  g.engine = CreateGameEngine(untraced, out);
  UseSoundFolder(*g.engine, kAssets);
  StartSound(*g.engine, SdlAudioOutput::Mode::Live, err);
  auto store = std::make_unique<SyncedStore>(OpenPageStore(options));
  g.store = store.get();
  g.engine->SetStore(std::move(store));
  const bool traced = !options.trace.empty();
  g.cues = std::make_unique<HapticCues>(
      *g.store, [](int ms) { EM_ASM({ Module.mowballPulse($0); }, ms); }, traced ? &out : nullptr);
  g.cueStream = std::make_unique<std::ostream>(g.cues.get());
  std::set<std::string, std::less<>> ignored(options.traceIgnore.begin(), options.traceIgnore.end());
  if (!traced) ignored.insert("OnPassClosestBall");  // raised every frame, and no cue
  g.engine->AddSystem(std::make_unique<game::EventTrace>(*g.cueStream, std::move(ignored)));
  if (!options.inputPath.empty()) {
    try {
      g.engine->SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(options.inputPath)));
    } catch (const std::runtime_error& e) {
      err << "mowball: " << e.what() << "\n";
      return 2;
    }
  } else {
    auto live = std::make_unique<WindowInput>();
    g.live = live.get();
    if (options.recordPath.empty()) {
      g.engine->SetInputSource(std::move(live));
    } else {
      // The live play in the scripted-input form, in the page's memory (the tests read it back).
      g.engine->SetInputSource(std::make_unique<InputRecorder>(std::move(live), options.recordPath,
                                                               "Mowball input recorded on the web page."));
    }
  }
  try {
    if (!options.scenePath.empty()) {
      if (!std::filesystem::is_regular_file(options.scenePath)) {
        err << "mowball: " << options.scenePath << ": no such scene file\n";
        return 2;
      }
      g.engine->GetScenes().SetBuildList({SceneFileEntry(options.scenePath)});
    } else {
      g.engine->GetScenes().SetBuildList(LoadBuildList(std::string(kAssets) + "/build.json"));
    }
  } catch (const SceneLoadException& e) {
    for (const SceneLoadError& problem : e.Errors()) err << problem.ToString() << "\n";
    return 1;
  }
  g.backlog = options.frameTime;  // the first frame runs at once
  g.last = emscripten_get_now() / 1000.0;
  theGame = game.release();  // lives as long as the page
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}

}  // namespace

int RunWebPage(const Options& options, std::ostream& out, std::ostream& err) {
  int code = 1;
  try {
    code = StartWebPage(options, out, err);
  } catch (const std::exception& e) {
    err << "mowball: " << e.what() << "\n";
  }
  // A game that does not start says so on the page, and to whoever drives it.
  if (code != 0) EM_ASM({ Module.mowballStopped($0); }, code);
  return code;
}

}  // namespace mowball

// index.html calls this at the first touch, click or key, as it asks the browser to start the page's
// sound: the sound mixed while the page could not play it (waiting in the device's queue) is dropped,
// and everything mixed from this frame on is heard once the browser plays.
extern "C" EMSCRIPTEN_KEEPALIVE void mowball_unlock_sound() {
  if (!mowball::theGame || !mowball::theGame->engine) return;
  engine::Engine& engine = *mowball::theGame->engine;
  if (auto* audio = engine.GetSystem<engine::AudioSystem>(); audio && audio->Output()) audio->Output()->DropPending();
  *mowball::theGame->out << "mowball: sound unlocked at frame " << engine.GetTime().FrameCount() << "\n";
  mowball::theGame->out->flush();
}

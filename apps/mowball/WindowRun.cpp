#include "WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "AssetFolder.h"
#include "GameSetup.h"
#include "HeadlessRun.h"
#include "InputRecorder.h"
#include "LiveReload.h"
#include "ScreenMapping.h"
#include "Sound.h"
#include "WindowInput.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "render_gl/Renderer.h"
#include "render_gl/Screenshot.h"

namespace mowball {
namespace {

using namespace engine;

// At most this many frames are stepped between two drawings; a machine that cannot keep up even so
// runs the game slower than the wall clock, but every frame is still simulated.
constexpr int kMaxFramesPerDrawing = 4;
// Wall time beyond this much backlog is dropped (a stall, a suspended process).
constexpr double kMaxBacklogSeconds = 0.25;

}  // namespace

std::string WindowFontPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets/fonts/DejaVuSans.ttf";
    if (fs::is_regular_file(beside, ec)) return beside.string();
  }
  return MOWBALL_FONT_FILE;
}

namespace {

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

std::unique_ptr<InputSource> MakeInput(const Options& options, WindowInput*& live) {
  live = nullptr;
  std::unique_ptr<InputSource> source;
  if (!options.inputPath.empty()) {
    try {
      source = std::make_unique<ScriptedInput>(ScriptedInput::LoadFile(options.inputPath));
    } catch (const std::runtime_error& e) {
      throw UsageError(e.what());
    }
  } else {
    auto window = std::make_unique<WindowInput>();
    live = window.get();
    source = std::move(window);
  }
  if (options.recordPath.empty()) return source;
  char frameTime[32];
  std::snprintf(frameTime, sizeof frameTime, "%.9g", double(options.frameTime));
  std::string header = "Mowball input recorded in a window. Replay it with:\n  mowball --headless --input " +
                       options.recordPath + " --seed " + std::to_string(options.seed) +
                       (options.frameTime == Options{}.frameTime ? "" : std::string(" --frame-time ") + frameTime) +
                       (options.scenePath.empty() ? "" : " --scene " + options.scenePath) +
                       "\nPositions are on the 1080-unit-wide portrait screen the headless run uses.";
  try {
    return std::make_unique<InputRecorder>(std::move(source), options.recordPath, header);
  } catch (const std::runtime_error& e) {
    throw UsageError(e.what());
  }
}

// Shown while the store holds progress its file did not take, as the page shows a browser that keeps none.
std::string StoreNotice(const KeyValueStore& store) {
  const std::string reason = store.UnsavedReason();
  if (reason.empty()) return reason;
  return "Progress could not be saved (" + reason + "): the game keeps it and saves it as soon as the disk takes it.";
}

}  // namespace

bool StartWindowSystem(std::string& why) {
  // Touches arrive as finger events only, mouse as mouse events only: one path each, no doubles.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    why = "DISPLAY is not set";
    return false;
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that draw nowhere; those are no display for a player.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_Quit();
    why = "only SDL's " + driver + " video driver is available";
    return false;
  }
  return true;
}

int RunWindow(const Options& options, std::ostream& out, std::ostream& err) {
  SdlWindow sdl;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A recording keeps the portrait screen the headless replay uses, so its window keeps its size.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.recordPath.empty() ? SDL_WINDOW_RESIZABLE : 0);
  sdl.window = SDL_CreateWindow("Mowball", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                options.windowHeight, flags);
  if (!sdl.window) {
    err << "mowball: cannot open a window: " << SDL_GetError() << "\n";
    return 2;
  }
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) {
    err << "mowball: cannot get an OpenGL 3.3 context: " << SDL_GetError() << "\n";
    return 2;
  }
  // Vsync for play; a run of fixed length (tests, screenshots) need not wait for the display.
  SDL_GL_SetSwapInterval(options.framesGiven ? 0 : 1);

  render_gl::Renderer renderer(FindAssetFolder(), WindowFontPath());
  auto engine = CreateGameEngine(options, out);
  std::string storePath = options.storePath.empty() ? DefaultStorePath() : options.storePath;
  engine->SetStore(OpenFileStore(storePath));
  WindowInput* live = nullptr;
  engine->SetInputSource(MakeInput(options, live));
  StartSound(*engine, SdlAudioOutput::Mode::Live, err);

  int w = 0, h = 0;
  SDL_GetWindowSize(sdl.window, &w, &h);
  ScreenMapping mapping = ScreenMapping::ForWindow(w, h);
  auto applyScreen = [&] {
    engine->GetScreen().width = mapping.EngineWidth();
    engine->GetScreen().height = mapping.EngineHeight();
  };
  applyScreen();

  try {
    if (!options.scenePath.empty()) {
      if (!std::filesystem::is_regular_file(options.scenePath)) throw UsageError(options.scenePath + ": no such scene file");
      engine->GetScenes().SetBuildList({SceneFileEntry(options.scenePath)});
    } else {
      engine->GetScenes().SetBuildList(LoadBuildList(BuildListPath(options)));
    }
    std::optional<LiveReload> reload;
    if (options.watch) reload.emplace(*engine, options, out);

    using Clock = std::chrono::steady_clock;
    const double frameTime = options.frameTime;
    double backlog = frameTime;  // the first frame runs at once
    auto last = Clock::now();
    bool running = true, finished = false;
    std::vector<double> frameWork;  // milliseconds per frame stepped and drawn
    while (running) {
      for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT) running = false;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GetWindowSize(sdl.window, &w, &h);
          mapping = ScreenMapping::ForWindow(w, h);
        } else if (live) live->Handle(event, mapping);
      }
      if (!running) break;

      auto now = Clock::now();
      backlog = std::min(backlog + std::chrono::duration<double>(now - last).count(), kMaxBacklogSeconds);
      last = now;
      // Every frame that is due is stepped; when more than one is due (the machine is late), the ones
      // before the last are not drawn.
      int stepped = 0;
      const auto workStart = Clock::now();
      while (backlog >= frameTime && stepped < kMaxFramesPerDrawing && !finished) {
        applyScreen();
        engine->Step(float(frameTime));
        if (reload) reload->AfterFrame();
        backlog -= frameTime;
        ++stepped;
        finished = options.framesGiven && engine->GetTime().FrameCount() >= options.frames;
      }
      if (finished) running = false;
      if (stepped == 0) {
        SDL_Delay(1);
        continue;
      }
      out.flush();  // trace lines appear as the game plays, not when the window closes
      int fw = 0, fh = 0;
      SDL_GL_GetDrawableSize(sdl.window, &fw, &fh);
      std::string notice = StoreNotice(engine->GetStore());
      if (reload && !reload->Notice().empty()) notice = reload->Notice() + (notice.empty() ? "" : "\n" + notice);
      renderer.SetNotice(notice);
      renderer.Render(*engine, fw, fh);
      if (options.framesGiven) {
        glFinish();  // a fixed-length run reports what stepping and drawing a frame costs
        frameWork.push_back(std::chrono::duration<double, std::milli>(Clock::now() - workStart).count() / stepped);
      }
      SDL_GL_SwapWindow(sdl.window);
    }
    if (!frameWork.empty()) {
      std::sort(frameWork.begin(), frameWork.end());
      char line[96];
      std::snprintf(line, sizeof line, "mowball window: frame work median %.2f ms over %zu drawings",
                    frameWork[frameWork.size() / 2], frameWork.size());
      out << line << "\n";
    }
    if (!options.screenshotPath.empty()) {
      // The last frame, however the window ended (--frames, Esc, closed).
      int fw = 0, fh = 0;
      SDL_GL_GetDrawableSize(sdl.window, &fw, &fh);
      renderer.Render(*engine, fw, fh);
      render_gl::WritePng(options.screenshotPath, fw, fh, render_gl::ReadFramebuffer(fw, fh));
    }
  } catch (const SceneLoadException& e) {
    for (const SceneLoadError& problem : e.Errors()) err << problem.ToString() << "\n";
    return 1;
  }
  out << "mowball window: " << engine->GetTime().FrameCount() << " frames, scene " << engine->GetScenes().ActiveScene().Name()
      << ", progress in " << storePath << "\n";
  return 0;
}

}  // namespace mowball

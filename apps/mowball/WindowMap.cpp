/*
 * Draws one scene file from above into a PNG, with a text label at each course piece. RunMap loads
 * the scene in an engine of its own, measures the area the pieces cover, and derives the picture
 * size and camera height from it. It then swaps the game's view for a map camera and a label
 * canvas, renders offscreen and writes the file. Problems with the call or with OpenGL throw
 * UsageError; a scene that fails to load or has no pieces returns 1.
 */
#include "WindowMap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <optional>

#include "AssetFolder.h"
#include "CoursePieces.h"
#include "GameSetup.h"
#include "HeadlessRun.h"
#include "WindowRun.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoadError.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render_gl/HiddenGlContext.h"
#include "render_gl/OffscreenTarget.h"
#include "render_gl/Renderer.h"
#include "render_gl/Screenshot.h"

namespace mowball {
namespace {

using namespace engine;

constexpr int kPixelsPerMetre = 12;
constexpr float kMarginMetres = 8;
constexpr int kMaxSide = 4096;
constexpr float kFieldOfView = 20;  // a narrow view from high up is nearly a plan
constexpr int kLabelSize = 15;
constexpr float kLabelLift = 16;    // pixels above the piece, so the piece itself stays visible

Color LabelColor(const std::string& kind) {
  if (kind == "fence" || kind == "final fence") return {0.55f, 0.0f, 0.0f, 1};
  if (kind == "cloner") return {0.0f, 0.1f, 0.6f, 1};
  if (kind == "lava") return {0.6f, 0.25f, 0.0f, 1};
  if (kind == "trigger") return {0.4f, 0.0f, 0.5f, 1};
  if (kind == "ramp") return {0.0f, 0.3f, 0.1f, 1};
  return {0, 0, 0, 1};
}

// Everything but the scene's own pictures of the world goes: its cameras, its interface and its fog
// (the map's eye is far higher than the fog's reach).
void HideTheGameView(Engine& engine) {
  for (Camera* camera : engine.FindAll<Camera>()) camera->SetEnabled(false);
  for (Atmosphere* atmosphere : engine.FindAll<Atmosphere>()) atmosphere->fogStart = atmosphere->fogEnd = 1e6f;
  for (Canvas* canvas : engine.FindAll<Canvas>())
    if (canvas->IsRootCanvas()) canvas->GetGameObject().SetActive(false);
}

}  // namespace

int RunMap(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.mapOutPath.empty()) throw UsageError("--map needs --out FILE.png");
  if (!std::filesystem::is_regular_file(options.mapPath)) throw UsageError(options.mapPath + ": no such scene file");
  // Declared outside the try block because the context has to outlive it: the renderer and the
  // offscreen target below draw with it.
  std::optional<render_gl::HiddenGlContext> context;
  try {
    context.emplace();
  } catch (const std::runtime_error& e) {
    throw UsageError(std::string("--map draws with OpenGL: ") + e.what() + " (run it under xvfb-run -a)");
  }
  Options quiet = options;
  quiet.trace.clear();
  auto engine = CreateGameEngine(quiet, out);
  // Set before the scene loads, so that whatever the scene reads or writes as progress stays in
  // memory.
  engine->SetStore(OpenMemoryStore());
  try {
    engine->GetScenes().SetBuildList({SceneFileEntry(options.mapPath)});
    engine->Step(0);  // loads the scene; nothing moves in no time
  } catch (const SceneLoadException& e) {
    for (const SceneLoadError& problem : e.Errors()) err << problem.ToString() << "\n";
    return 1;
  }
  const std::vector<CoursePiece> pieces = FindCoursePieces(*engine);
  // Without this return the bounds below would keep their starting extremes and give a meaningless
  // picture size.
  if (pieces.empty()) {
    err << "mowball: " << options.mapPath << ": no course pieces to map\n";
    return 1;
  }
  // The minima start at the largest float and the maxima at the lowest, so the first piece
  // replaces all four. The order matters: `minX` is initialised first and the others derive from
  // it.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const CoursePiece& p : pieces) {
    minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
    minZ = std::min(minZ, p.position.z), maxZ = std::max(maxZ, p.position.z);
  }
  const float spanX = maxX - minX + 2 * kMarginMetres, spanZ = maxZ - minZ + 2 * kMarginMetres;
  // Uses 12 pixels per metre unless the longer side would then pass 4096. Spans of 36 by 216 m
  // keep 12 and give 432x2592; with 512 m the scale falls to 4096 / 512 = 8 and the picture is
  // 288x4096.
  const float scale = std::min(float(kPixelsPerMetre), float(kMaxSide) / std::max(spanX, spanZ));
  const int width = int(std::ceil(spanX * scale)), height = int(std::ceil(spanZ * scale));
  // The engine's screen must match the picture before any label is placed, since
  // WorldToScreenPoint and the canvas layout work in its pixels.
  engine->GetScreen().width = float(width);
  engine->GetScreen().height = float(height);

  // Has to run before the map's own camera and canvas are created, or it would switch those off as
  // well.
  HideTheGameView(*engine);
  // Straight down from high above the middle: the lane's +Z runs up the picture, +X to the right.
  GameObject& eye = engine->CreateObject("Map Camera");
  eye.SetTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = kFieldOfView;
  camera.backgroundColor = {0.93f, 0.93f, 0.9f, 1};
  // The height at which the view angle just covers `spanZ` on the ground: half the span over the
  // tangent of half the angle. For 216 m that is 108 / tan(10°), about 612 m. The width fits too,
  // because the picture has the proportions of the two spans.
  const float eyeHeight = spanZ / 2 / std::tan(glm::radians(kFieldOfView / 2));
  // Reaches 100 m below height zero, so low-lying pieces are not clipped.
  camera.farClipPlane = eyeHeight + 100;
  eye.GetTransform().SetPositionAndRotation({(minX + maxX) / 2, eyeHeight, (minZ + maxZ) / 2},
                                            glm::angleAxis(glm::radians(90.0f), Vec3{1, 0, 0}));

  GameObject& labels = engine->CreateObject("Map Labels");
  labels.AddComponent<RectTransform>();
  Canvas& canvas = labels.AddComponent<Canvas>();
  canvas.sortingOrder = 1000;
  out << std::fixed << std::setprecision(0);
  for (const CoursePiece& p : pieces) {
    const Vec3 screen = camera.WorldToScreenPoint(p.position);
    GameObject& label = engine->CreateObject(p.label, labels.GetTransform());
    auto& rect = label.AddComponent<RectTransform>();
    // Anchored to the bottom-left corner, the origin of the screen point, so that point can serve
    // directly as the label's position.
    rect.SetAnchors({0, 0});
    rect.SetSizeDelta({320, kLabelSize + 6});
    rect.SetAnchoredPosition({screen.x, screen.y + kLabelLift});
    auto& text = label.AddComponent<Text>();
    text.text = p.label;
    text.fontSize = kLabelSize;
    text.color = LabelColor(p.kind);
    text.raycastTarget = false;
    // The printed y is flipped to count from the top, as in the PNG, and gives the piece's own
    // spot without the label's lift.
    out << "map: " << p.kind << " \"" << p.label << "\" at " << screen.x << "," << (float(height) - screen.y) << "\n";
  }
  // The labels were made after the only Step, so their layout is brought up to date here before
  // drawing.
  canvas.UpdateLayout();

  render_gl::Renderer renderer(FindAssetFolder(), WindowFontPath());
  render_gl::OffscreenTarget target(width, height);
  target.Bind();
  renderer.Render(*engine, width, height);
  render_gl::WritePng(options.mapOutPath, width, height, target.Read());
  out << "map of " << options.mapPath << ": " << pieces.size() << " pieces, " << width << "x" << height << " pixels, "
      << options.mapOutPath << "\n";
  return 0;
}

}  // namespace mowball

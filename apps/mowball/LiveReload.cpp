#include "LiveReload.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "GameSetup.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/data/SceneLoadError.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/Follower.h"

namespace mowball {
namespace {

constexpr long kFramesBetweenLooks = 15;  // a quarter second at 60 frames a second
constexpr int kProblemsOnScreen = 4;

using Poses = std::map<std::string, std::pair<engine::Vec3, engine::Quat>>;

// Where each camera object stands, by name: the cameras, their rig, the follower and the virtual cameras.
Poses CameraPoses(engine::Engine& engine) {
  Poses poses;
  const auto keep = [&](const engine::Component* c) {
    const engine::Transform& t = c->GetGameObject().GetTransform();
    poses[c->GetGameObject().Name()] = {t.Position(), t.Rotation()};
  };
  for (auto* c : engine.FindAll<engine::Camera>()) keep(c);
  for (auto* c : engine.FindAll<engine::VirtualCamera>()) keep(c);
  for (auto* c : engine.FindAll<game::Follower>()) keep(c);
  return poses;
}

void RestorePoses(engine::Engine& engine, const Poses& poses) {
  const auto put = [&](engine::Component* c) {
    auto it = poses.find(c->GetGameObject().Name());
    if (it != poses.end()) c->GetGameObject().GetTransform().SetPositionAndRotation(it->second.first, it->second.second);
  };
  // The rig first: the cameras below it are then placed in the world where they were.
  for (auto* c : engine.FindAll<game::Follower>()) put(c);
  for (auto* c : engine.FindAll<engine::VirtualCamera>()) put(c);
  for (auto* c : engine.FindAll<engine::Camera>()) put(c);
}

}  // namespace

LiveReload::LiveReload(engine::Engine& engine, const Options& options, std::ostream& log)
    : _engine(engine), _checkOptions(options), _log(log),
      _assetRoot(engine::FindAssetRoot(options.scenePath)) {
  _checkOptions.trace.clear();
}

std::vector<engine::SceneLoadError> LiveReload::Check(std::vector<std::string>& files) {
  std::ostringstream quiet;
  auto checker = CreateGameEngine(_checkOptions, quiet);
  std::vector<engine::SceneLoadError> problems = engine::CheckSceneFile(*checker, _checkOptions.scenePath, "", &files);
  // Templates that fields name (what a cloner makes, say) come through the checker's library.
  for (std::string& f : engine::TemplateLibrary::Of(*checker).Files())
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(std::move(f));
  return problems;
}

void LiveReload::AfterFrame() {
  if (!_watching) {
    _watching = true;
    std::vector<std::string> files;
    Check(files);
    _watch.Watch(std::move(files));
    _log << "watch: frame " << _engine.GetTime().FrameCount() << ": watching " << _checkOptions.scenePath << " and the "
         << (_watch.Files().size() - 1) << " templates it uses\n";
    _log.flush();
    return;
  }
  if (_engine.GetTime().FrameCount() % kFramesBetweenLooks != 0) return;
  const std::vector<std::string> saved = _watch.Changed();
  if (saved.empty()) return;
  std::string names;
  for (const std::string& f : saved) names += (names.empty() ? "" : ", ") + engine::detail::DisplayPath(f, _assetRoot);
  Reload(names);
}

void LiveReload::Reload(const std::string& saved) {
  const long frame = _engine.GetTime().FrameCount();
  const std::string& path = _checkOptions.scenePath;
  std::vector<std::string> files;
  const std::vector<engine::SceneLoadError> problems = Check(files);
  // A save may instance other templates: those are watched from now on. A file that cannot be read
  // names none, so the ones watched before stay.
  if (!problems.empty())
    for (const std::string& f : _watch.Files())
      if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  _watch.Watch(std::move(files));
  if (!problems.empty()) {
    _log << "watch: frame " << frame << ": " << saved << " saved; " << path << " has " << problems.size()
         << (problems.size() == 1 ? " problem" : " problems") << "; the old scene plays on\n";
    std::ostringstream notice;
    notice << path << " was not reloaded (" << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "):";
    for (std::size_t i = 0; i < problems.size(); ++i) {
      _log << "  " << problems[i].ToString() << "\n";
      if (i < kProblemsOnScreen) notice << "\n" << problems[i].ToString();
    }
    if (problems.size() > kProblemsOnScreen) notice << "\n...";
    _notice = notice.str();
    _log.flush();
    return;
  }
  const Poses poses = CameraPoses(_engine);
  engine::SceneManager& scenes = _engine.GetScenes();
  const int index = scenes.ActiveScene().BuildIndex();
  try {
    // The scene goes before its templates, which it may still refer to; both are read again.
    scenes.UnloadAllScenes();
    engine::TemplateLibrary::Of(_engine).Clear();
    scenes.LoadSceneImmediate(index);
  } catch (const engine::SceneLoadException& e) {  // the file changed again between the check and the load
    _log << "watch: frame " << frame << ": " << path << " failed to load: " << e.what() << "\n";
    _notice = path + " failed to load: " + e.what();
    return;
  }
  RestorePoses(_engine, poses);
  _notice.clear();
  _log << "watch: frame " << frame << ": " << saved << " saved, scene reloaded (" << _engine.ObjectCount() << " objects)\n";
  _log.flush();
}

}  // namespace mowball

#pragma once
// The build list and the loaded scenes: load by build index (at the end of the frame, replacing every
// loaded scene), create empty scenes, move objects between scenes, the scene-unloaded notification.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Engine;
class GameObject;
class ObjectModel;

/// One scene of the build: its name and how to fill a fresh scene with its contents.
struct BuildEntry {
  std::string name;
  std::string path;  // the scene file, when the scene comes from one
  std::function<void(Engine&, Scene&)> build;
};

class SceneManager {
 public:
  explicit SceneManager(ObjectModel& model) : _model(model) {}
  ~SceneManager();

  void SetBuildList(std::vector<BuildEntry> entries);
  const std::vector<BuildEntry>& BuildList() const { return _build; }
  int SceneCountInBuildSettings() const { return int(_build.size()); }

  /// Requests a load of `buildIndex` at the end of this frame (the last request wins). Every loaded
  /// scene, created ones included, is unloaded first. Throws std::out_of_range for a bad index.
  void LoadScene(int buildIndex);
  /// Loads now (start-up and tools; inside a frame prefer LoadScene).
  void LoadSceneImmediate(int buildIndex);
  bool HasPendingLoad() const { return _pendingLoad >= 0; }

  /// A new empty scene with its own physics world when `mode` is not None. It does not become active.
  Scene& CreateScene(std::string name, LocalPhysicsMode mode = LocalPhysicsMode::None);
  /// The scene new objects go to. Before any scene exists, an empty "Untitled" scene is made.
  Scene& ActiveScene();
  void SetActiveScene(Scene& scene);
  const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return _scenes; }
  Scene* FindScene(std::string_view name) const;
  /// Whether `scene` is one of the loaded scenes.
  bool Contains(const Scene& scene) const;

  /// Moves a root object (and its tree) into `scene`.
  void MoveGameObjectToScene(GameObject& object, Scene& scene);

  /// Unloads one scene now: destroys its objects, then notifies.
  void UnloadScene(Scene& scene);
  /// Unloads every loaded scene now, the last loaded first.
  void UnloadAllScenes();

  /// Runs the load LoadScene requested, if any (the engine calls it at the end of the frame).
  void ProcessPendingLoad();

  /// The scene-unloaded notification; listeners live until removed.
  int AddSceneUnloadedListener(std::function<void(Scene&)> listener);
  void RemoveSceneUnloadedListener(int id);

 private:
  ObjectModel& _model;
  std::vector<BuildEntry> _build;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
  int _pendingLoad = -1;
  std::map<int, std::function<void(Scene&)>> _unloadListeners;
  int _nextListener = 1;
};

}  // namespace engine

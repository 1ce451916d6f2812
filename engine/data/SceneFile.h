#pragma once
// Loading scene files into scenes. A scene file is JSON (see docs/scene-format.md): objects with ids,
// transforms, components and children, references by id, template references and template instances.
// Loading validates the whole file (and the templates it uses) first; on any problem it throws with
// every problem found and leaves nothing of the file behind.
#include <string>
#include <vector>

#include "engine/data/SceneLoadError.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

struct SceneLoadOptions {
  /// Folder that template paths in the file are relative to; empty: FindAssetRoot(path).
  std::string assetRoot;
  /// Set the file's active flags at the end (running creation and enable callbacks). When false the
  /// roots stay inactive and nothing runs.
  bool activate = true;
};

/// Loads the scene file at `path` into `scene` and returns its root objects. Every object is built
/// inactive and filled before any callback runs; then the file's active flags are applied, root by
/// root. A root that an earlier root's callbacks destroyed is not switched on and not returned.
/// Throws SceneLoadException listing every problem; on failure the scene is left as it was.
std::vector<GameObject*> LoadSceneFile(Engine& engine, Scene& scene, const std::string& path,
                                       const SceneLoadOptions& options = {});

/// Every problem of a scene file and of the templates it uses; builds nothing in any scene.
/// `filesRead`, where given, receives every file the check read: the scene and the templates it instances.
std::vector<SceneLoadError> CheckSceneFile(Engine& engine, const std::string& path, const std::string& assetRoot = "",
                                           std::vector<std::string>* filesRead = nullptr);

/// The folder paths inside `file` are relative to: its nearest ancestor folder holding a build.json,
/// else the folder of the file itself.
std::string FindAssetRoot(const std::string& file);

}  // namespace engine

#pragma once
// Internal to engine/data: turns a scene or template file into objects. The expander (SceneExpander.h)
// parses every file involved and expands template instances into description trees, one root at a
// time; each root's objects and components are created inactive (or as templates) as soon as it is
// expanded, and its fields read then or, when they name objects further down, once every root is made;
// any problem undoes all of it.
#include <functional>
#include <string>
#include <vector>

#include "engine/data/SceneLoadError.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

namespace detail {

struct BuildRequest {
  std::string path;       // the file to build
  std::string assetRoot;  // template paths inside files are relative to this folder
  bool templateFile = false;  // a template file ({"root": object}) rather than a scene ({"objects": [...]})
  Scene* scene = nullptr;     // where roots go; nullptr builds them as template objects
  bool checkRequired = true;  // report required fields left empty
  bool runDataChecks = false;  // run the components' scene-data checks (the build check, not loading)
  /// Where given: receives every file the build read (the file and the templates it instances).
  std::vector<std::string>* filesRead = nullptr;
  /// Called for each root right after it is created, before fields are read.
  std::function<void(GameObject&)> onRootCreated;
};

/// Builds the file. Returns the roots (fields set; scene roots still inactive, see RootActiveFlags), or
/// appends problems to `errors`, destroys whatever it created and returns an empty list with false.
bool BuildFile(Engine& engine, const BuildRequest& request, std::vector<SceneLoadError>& errors,
               std::vector<GameObject*>& roots, std::vector<bool>& rootActiveFlags);

/// Absolute, normalised form of `path` taken relative to `assetRoot` (unless it is absolute).
std::string ResolveAssetPath(const std::string& path, const std::string& assetRoot);
/// `absPath` relative to `assetRoot` when inside it, else as given.
std::string DisplayPath(const std::string& absPath, const std::string& assetRoot);

}  // namespace detail
}  // namespace engine

/*
 * Builds the objects of a scene file, either to keep them in a scene or only to collect the file's
 * problems. Both entry points fill a BuildRequest for detail::BuildFile; loading throws the errors
 * of a failed build and then switches the roots on, while checking destroys the roots it built and
 * returns the errors.
 */
#include "engine/data/SceneFile.h"

#include <filesystem>

#include "engine/data/SceneBuilder.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/ObjectModel.h"

namespace engine {

namespace fs = std::filesystem;

std::string FindAssetRoot(const std::string& file) {
  std::error_code ec;
  fs::path dir = fs::absolute(fs::path(file), ec).lexically_normal().parent_path();
  // Climbs from the file's folder to the nearest build.json: for /a/b/c.json with only
  // /a/build.json present, it tries /a/b, then returns /a.
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    if (fs::is_regular_file(p / "build.json")) return p.generic_string();
    // A filesystem root is its own parent, so without this stop the loop would never end.
    if (p == p.parent_path()) break;
  }
  return dir.generic_string();
}

std::vector<GameObject*> LoadSceneFile(Engine& engine, Scene& scene, const std::string& path, const SceneLoadOptions& options) {
  detail::BuildRequest request;
  request.path = path;
  request.assetRoot = options.assetRoot.empty() ? FindAssetRoot(path) : options.assetRoot;
  request.scene = &scene;
  std::vector<SceneLoadError> errors;
  std::vector<GameObject*> roots;
  std::vector<bool> active;
  if (!detail::BuildFile(engine, request, errors, roots, active)) throw SceneLoadException(std::move(errors));
  if (!options.activate) return roots;
  // A root's callbacks may destroy another root; the ones still there are switched on and returned.
  std::vector<Ref<GameObject>> built(roots.begin(), roots.end());
  // Roots switch on once the whole file is built, when a large file's first roots have left the caches.
  WalkAhead(
      built.size(),
      [&](std::size_t k) {
        if (const GameObject* ahead = built[k].Get(); ahead && active[k]) ObjectModel::PrefetchTree(*ahead);
      },
      [&](std::size_t i) {
        // active[i] still belongs to built[i], since the handles keep the order of roots and none
        // is dropped during the walk.
        if (GameObject* root = built[i].Get(); root && active[i]) root->SetActive(true);
      });
  // The raw pointers may dangle by now, so the list is made again from the handles.
  roots.clear();
  for (const Ref<GameObject>& r : built)
    if (GameObject* root = r.Get()) roots.push_back(root);
  return roots;
}

std::vector<SceneLoadError> CheckSceneFile(Engine& engine, const std::string& path, const std::string& assetRoot,
                                           std::vector<std::string>* filesRead) {
  detail::BuildRequest request;
  request.path = path;
  request.assetRoot = assetRoot.empty() ? FindAssetRoot(path) : assetRoot;
  request.scene = nullptr;  // built as template objects: outside every scene, nothing runs
  request.runDataChecks = true;
  request.filesRead = filesRead;
  std::vector<SceneLoadError> errors;
  std::vector<GameObject*> roots;
  std::vector<bool> active;
  if (detail::BuildFile(engine, request, errors, roots, active))
    for (GameObject* r : roots) engine.DestroyImmediate(*r);
  return errors;
}

}  // namespace engine

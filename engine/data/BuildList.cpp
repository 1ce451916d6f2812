/*
 * Turns a build list into entries that load their scenes later, or checks those scenes at once.
 * Both routes read the list through one helper, which gathers the problems of all its elements
 * rather than stopping at the first. Loading then throws them together, while checking goes on
 * with the scenes that passed and adds what it finds in them. Making an entry does not read its
 * scene, so faults inside a scene file surface when the entry runs.
 */
#include "engine/data/BuildList.h"

#include <filesystem>

#include "engine/data/AssetPath.h"
#include "engine/data/JsonDocument.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneFile.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The scene files of a build list, or the problems of the list itself.
std::vector<std::string> ReadList(const std::string& buildJsonPath, std::string& root, std::vector<SceneLoadError>& errors) {
  std::string abs = detail::ResolveAssetPath(buildJsonPath, "");
  root = fs::path(abs).parent_path().generic_string();
  std::string display = fs::path(abs).filename().generic_string();
  SceneLoadError error;
  auto doc = JsonDocument::Read(abs, display, error);
  if (!doc) {
    errors.push_back(error);
    return {};
  }
  const Json& j = doc->root;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    errors.push_back({display, 1, "", "", "", "a build list is {\"scenes\": [scene file paths]}"});
    return {};
  }
  std::vector<std::string> out;
  const Json& scenes = j["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    int line = doc->LineOf(&scenes[i]);
    if (!scenes[i].is_string()) {
      errors.push_back({display, line, "", "", "", "scene " + std::to_string(i) + ": expected a file path"});
      continue;
    }
    std::string path = scenes[i].get<std::string>();
    // The resolved path goes to the disk test and the result, while messages quote the path as the
    // list wrote it.
    std::optional<std::string> inside = detail::InsideAssetRoot(path, root);
    if (!inside) {
      errors.push_back({display, line, "", "", "", detail::OutsideAssetRootMessage("scene file", path)});
      continue;
    }
    const std::string& sceneAbs = *inside;
    if (!fs::is_regular_file(sceneAbs)) {
      errors.push_back({display, line, "", "", "", "scene file '" + path + "' not found"});
      continue;
    }
    out.push_back(sceneAbs);
  }
  // Reported only when nothing else was: {"scenes": []} gets this message, but a list whose one
  // file is missing gets just that problem.
  if (out.empty() && errors.empty()) errors.push_back({display, doc->LineOf(&scenes), "", "", "", "the build lists no scenes"});
  return out;
}

}  // namespace

BuildEntry SceneFileEntry(const std::string& path, const std::string& assetRoot) {
  std::string root = assetRoot.empty() ? FindAssetRoot(path) : assetRoot;
  std::string abs = detail::ResolveAssetPath(path, "");
  // The entry outlives this call, so it holds its own copies of both strings; the path is already
  // absolute, so a later change of working directory does not redirect it.
  return BuildEntry{fs::path(abs).stem().string(), abs, [abs, root](Engine& engine, Scene& scene) {
                      SceneLoadOptions options;
                      options.assetRoot = root;
                      LoadSceneFile(engine, scene, abs, options);
                    }};
}

std::vector<BuildEntry> LoadBuildList(const std::string& buildJsonPath) {
  std::string root;
  std::vector<SceneLoadError> errors;
  std::vector<std::string> files = ReadList(buildJsonPath, root, errors);
  // One bad element rejects the whole list; dropping it instead would shift the build index of
  // every later scene.
  if (!errors.empty()) throw SceneLoadException(std::move(errors));
  std::vector<BuildEntry> entries;
  for (auto& f : files) entries.push_back(SceneFileEntry(f, root));
  return entries;
}

int CheckBuild(Engine& engine, const std::string& buildJsonPath, std::ostream& out) {
  std::string root;
  std::vector<SceneLoadError> errors;
  std::vector<std::string> files = ReadList(buildJsonPath, root, errors);
  for (auto& f : files) {
    auto found = CheckSceneFile(engine, f, root);
    errors.insert(errors.end(), found.begin(), found.end());
  }
  for (auto& e : errors) out << e.ToString() << "\n";
  // The count covers scenes that were opened for checking, not those listed: three listed with one
  // missing gives "checked 2 scenes" and at least one problem.
  out << "checked " << files.size() << " scene" << (files.size() == 1 ? "" : "s") << " of " << buildJsonPath << ": "
      << (errors.empty() ? std::string("no problems") : std::to_string(errors.size()) + " problem" + (errors.size() == 1 ? "" : "s"))
      << "\n";
  return int(errors.size());
}

}  // namespace engine

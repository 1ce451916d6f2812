#include "engine/data/TemplateLibrary.h"

#include <filesystem>
#include <set>

#include "engine/data/SceneBuilder.h"
#include "engine/runtime/Engine.h"

namespace engine {

TemplateLibrary& TemplateLibrary::Of(Engine& engine) {
  if (auto* library = engine.GetSystem<TemplateLibrary>()) return *library;
  return engine.AddSystem(std::make_unique<TemplateLibrary>(engine));
}

GameObject& TemplateLibrary::Load(const std::string& path, const std::string& assetRoot) {
  std::vector<SceneLoadError> errors;
  GameObject* t = TryLoad(path, assetRoot, errors);
  if (!t) throw SceneLoadException(std::move(errors));
  return *t;
}

GameObject* TemplateLibrary::TryLoad(const std::string& path, const std::string& assetRoot, std::vector<SceneLoadError>& errors) {
  std::string abs = detail::ResolveAssetPath(path, assetRoot);
  if (auto it = _byFile.find(abs); it != _byFile.end()) {
    if (GameObject* root = it->second.root.Get()) return root;
    _byFile.erase(it);  // destroyed since: load again
  }
  std::string display = detail::DisplayPath(abs, assetRoot);
  if (!std::filesystem::is_regular_file(abs)) {
    errors.push_back(SceneLoadError{display, 0, "", "", "", "template file not found"});
    return nullptr;
  }
  detail::BuildRequest request;
  request.path = abs;
  request.assetRoot = assetRoot;
  request.templateFile = true;
  // Whether a template's required fields are filled is checked where it is used: an instance may fill them.
  request.checkRequired = false;
  // Registered before its fields are read, so a template can refer to itself.
  request.onRootCreated = [&](GameObject& root) { _byFile[abs] = Entry{&root, display}; };
  std::set<std::string> before;
  for (auto& [file, entry] : _byFile) before.insert(file);
  std::vector<GameObject*> roots;
  std::vector<bool> active;
  if (!detail::BuildFile(_engine, request, errors, roots, active)) {
    _byFile.erase(abs);
    // Templates first loaded while building this one may refer to it (a template naming another that
    // names it back); they would keep an empty reference, so they go too and load afresh when used.
    for (auto it = _byFile.begin(); it != _byFile.end();) {
      if (before.count(it->first)) {
        ++it;
        continue;
      }
      if (GameObject* root = it->second.root.Get()) _engine.DestroyImmediate(*root);
      it = _byFile.erase(it);
    }
    return nullptr;
  }
  return roots.front();
}

std::string TemplateLibrary::PathOf(const GameObject& object) const {
  for (auto& [file, entry] : _byFile)
    if (entry.root.Get() == &object) return entry.displayPath;
  return {};
}

std::vector<std::string> TemplateLibrary::Files() const {
  std::vector<std::string> files;
  for (const auto& entry : _byFile) files.push_back(entry.first);
  return files;
}

void TemplateLibrary::Clear() {
  for (auto& [file, entry] : _byFile)
    if (GameObject* root = entry.root.Get()) _engine.DestroyImmediate(*root);
  _byFile.clear();
}

}  // namespace engine

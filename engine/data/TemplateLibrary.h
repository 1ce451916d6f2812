#pragma once
// Template objects loaded from template files, one per file and engine. A template lives outside every
// scene and never runs; game code copies it with Engine::Instantiate.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/SceneLoadError.h"
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Engine;
class GameObject;

class TemplateLibrary final : public EngineSystem {
 public:
  explicit TemplateLibrary(Engine& engine) : _engine(engine) {}

  /// The engine's library (added to the engine on first use).
  static TemplateLibrary& Of(Engine& engine);

  /// The template object of the file at `path` (relative to `assetRoot`, or absolute), loaded on first
  /// use. Throws SceneLoadException listing every problem of the file.
  GameObject& Load(const std::string& path, const std::string& assetRoot);
  /// As Load, but appends problems to `errors` and returns nullptr on failure. A template whose load is
  /// in progress (a template referring to itself) is returned as it stands.
  GameObject* TryLoad(const std::string& path, const std::string& assetRoot, std::vector<SceneLoadError>& errors);

  /// The path (relative to its asset root) of the file `object` was loaded from; empty for other objects.
  std::string PathOf(const GameObject& object) const;
  /// The files of the templates loaded so far, as absolute paths.
  std::vector<std::string> Files() const;
  /// Forgets every cached template and destroys their objects.
  void Clear();

 private:
  struct Entry {
    Ref<GameObject> root;
    std::string displayPath;
  };
  Engine& _engine;
  std::map<std::string, Entry> _byFile;  // by normalised absolute path
};

}  // namespace engine

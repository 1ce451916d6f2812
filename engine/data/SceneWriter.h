#pragma once
// Writing object trees as scene and template files (the format LoadSceneFile reads). Ids are made from
// object names; references inside the written objects become {"ref": id}, references to loaded
// templates {"template": path}. A reference to any other object is an error.
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;

/// A scene file document ({"objects": [...]}) for `roots` and their trees, indented as files are written.
std::string WriteSceneText(Engine& engine, const std::vector<GameObject*>& roots);
/// A template file document ({"root": {...}}) for the tree of `root`, indented as files are written.
std::string WriteTemplateText(Engine& engine, const GameObject& root);
/// Writes the roots of `scene` to `path`, indented for reading in diffs. Throws std::runtime_error on failure.
void WriteSceneFile(Engine& engine, const Scene& scene, const std::string& path);

}  // namespace engine

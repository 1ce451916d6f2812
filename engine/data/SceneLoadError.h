#pragma once
// Problems found while reading scene and template files, with where they sit.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// One problem in a scene or template file.
struct SceneLoadError {
  std::string file;        // as written in the build (relative to the asset root when inside it)
  int line = 0;            // 0 when unknown
  std::string objectPath;  // object names from the root, "Course/Fence 1/Counter"; empty for file-level problems
  std::string component;   // component type, when the problem is in a component
  std::string field;       // field name, when the problem is in a field
  std::string message;

  /// "file:line: Course/Fence 1: Fence.numberOfHits: expected an int, got string".
  std::string ToString() const;
};

/// Thrown when a file cannot be loaded; carries every problem found, not only the first.
class SceneLoadException : public std::runtime_error {
 public:
  explicit SceneLoadException(std::vector<SceneLoadError> errors);
  const std::vector<SceneLoadError>& Errors() const { return _errors; }

 private:
  std::vector<SceneLoadError> _errors;
};

}  // namespace engine

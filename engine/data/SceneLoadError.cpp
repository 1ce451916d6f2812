/*
 * Turns load problems into text: one line for a single problem, and for an exception the first
 * problem plus a count of the rest.
 */
#include "engine/data/SceneLoadError.h"

namespace engine {

std::string SceneLoadError::ToString() const {
  std::string s = file.empty() ? std::string("<no file>") : file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ": ";
  if (!objectPath.empty()) s += objectPath + ": ";
  if (!component.empty()) s += component + (field.empty() ? ": " : "." + field + ": ");
  else if (!field.empty()) s += field + ": ";
  return s + message;
}

namespace {
std::string Summary(const std::vector<SceneLoadError>& errors) {
  if (errors.empty()) return "scene file could not be loaded";
  std::string s = errors.front().ToString();
  if (errors.size() > 1) s += " (and " + std::to_string(errors.size() - 1) + " more)";
  return s;
}
}  // namespace

// The base class is initialised before _errors, so Summary reads the list before it is moved from.
SceneLoadException::SceneLoadException(std::vector<SceneLoadError> errors)
    : std::runtime_error(Summary(errors)), _errors(std::move(errors)) {}

}  // namespace engine

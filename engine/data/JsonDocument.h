#pragma once
// A JSON file kept with the line of every value, so problems found after parsing can still name a line.
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/data/SceneLoadError.h"

namespace engine {

using Json = nlohmann::json;

struct JsonDocument {
  std::string displayPath;
  nlohmann::json root;
  /// Line of the value at each JSON pointer ("" is the whole document, "/objects/0/name" a member).
  std::unordered_map<std::string, int> lines;

  /// Line of the value at `pointer`, or of its nearest enclosing value that has one.
  int LineOf(const std::string& pointer) const;

  /// Parses `text`; on malformed JSON returns nothing and fills `error` with the parser's line.
  static std::optional<JsonDocument> Parse(const std::string& text, const std::string& displayPath, SceneLoadError& error);
  /// Reads and parses a file; a missing or unreadable file is an error like malformed JSON.
  static std::optional<JsonDocument> Read(const std::string& path, const std::string& displayPath, SceneLoadError& error);
};

/// `pointer` extended by one member name or array index, escaped as JSON pointers are.
std::string PointerAppend(const std::string& pointer, const std::string& key);
std::string PointerAppend(const std::string& pointer, std::size_t index);

}  // namespace engine

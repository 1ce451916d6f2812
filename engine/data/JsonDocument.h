#pragma once
// A JSON file kept with its text, so problems found after parsing can still name the line of a value.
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
  /// The text `root` was parsed from.
  std::string text;

  /// Line where `value` (the root or a value inside it) starts; 0 for a value from elsewhere. The
  /// lines are found on the first call, from the text: loading a file without problems never pays for them.
  int LineOf(const Json* value) const;

  /// Parses `text`; on malformed JSON returns nothing and fills `error` with the parser's line.
  static std::optional<JsonDocument> Parse(const std::string& text, const std::string& displayPath, SceneLoadError& error);
  /// Reads and parses a file; a missing or unreadable file is an error like malformed JSON.
  static std::optional<JsonDocument> Read(const std::string& path, const std::string& displayPath, SceneLoadError& error);

 private:
  // Line of every value but the root, by address: the values live on the heap and keep their places
  // when the document moves; the root, a member, does not.
  mutable std::unordered_map<const Json*, int> _lines;
  mutable int _rootLine = 0;
  mutable bool _linesFound = false;
};

}  // namespace engine

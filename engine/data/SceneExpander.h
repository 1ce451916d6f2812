#pragma once
// Internal to engine/data: reads a scene or template file into description trees, parsing every file
// it needs once, expanding template instances and applying their overrides, then naming each object's
// path and checking that ids are unique, one root at a time. Creating objects from the trees is the
// builder's work, which it does for each root as soon as the root is expanded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/data/IdTable.h"
#include "engine/data/SceneDescription.h"

namespace engine::detail {

// Every file of one build, parsed once.
class Documents {
 public:
  Documents(std::string assetRoot, Reporter& report) : _root(std::move(assetRoot)), _report(report) {}
  const std::string& AssetRoot() const { return _root; }
  /// The parsed file, or nullptr after reporting why it cannot be read.
  const JsonDocument* Get(const std::string& absPath);
  /// Every file asked for so far (read or not), as absolute paths.
  std::vector<std::string> Files() const;

 private:
  std::string _root;
  Reporter& _report;
  std::map<std::string, std::unique_ptr<JsonDocument>> _docs;
};

/// The description trees of one file, and the ids of objects that failed to expand (references to
/// them are not reported again). The trees live in the expansion's arena and go with it at once; every
/// id in them has an entry in `ids`, which each description's `idEntry` names.
class Expansion {
 public:
  Expansion();
  MonotonicArena& Arena() { return *_arena; }
  ObjectDescs& Roots() { return *_roots; }
  const ObjectDescs& Roots() const { return *_roots; }
  std::unordered_set<std::string> failedIds;
  IdTable ids;

 private:
  std::unique_ptr<MonotonicArena> _arena;
  ObjectDescs* _roots;  // made in the arena
};

/// Expands `doc`, a scene file or (with `templateFile`) the template file at `absPath`, into `out`,
/// reporting every problem to `report` except duplicate ids, which go to `idReport`. Each root is handed
/// to `onRoot` as soon as it is expanded, its paths named and its ids entered, while its description is
/// still fresh in memory.
void ExpandFile(Expansion& out, Documents& docs, Reporter& report, Reporter& idReport, const JsonDocument& doc,
                const std::string& absPath, bool templateFile, const std::function<void(const ObjectDesc&)>& onRoot);

}  // namespace engine::detail

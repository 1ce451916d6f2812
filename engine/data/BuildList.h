#pragma once
// The build list: assets/build.json names the scene files in build order (index 0 is the boot scene),
// {"scenes": ["scenes/boot.json", "scenes/course1.json"]}, paths relative to the folder of build.json.
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace engine {

class Engine;

/// The build entries of a build list file; each loads its scene file into the fresh scene.
/// Throws SceneLoadException when the list is malformed or names a missing file.
std::vector<BuildEntry> LoadBuildList(const std::string& buildJsonPath);

/// A build entry that loads the one scene file at `path` (named after the file, "course1").
BuildEntry SceneFileEntry(const std::string& path, const std::string& assetRoot = "");

/// Checks every scene of the build list and the templates they use without running anything; writes
/// one line per problem (and a closing summary) to `out`; returns the number of problems.
int CheckBuild(Engine& engine, const std::string& buildJsonPath, std::ostream& out);

}  // namespace engine

#pragma once
// Files that data files name (the scenes of a build list, templates, textures) lie inside the build's
// asset root. Such a path is taken relative to the root; an absolute path, or one whose ".." climbs out
// of the root, is refused. A path may climb and come back in ("templates/../scenes/a.json") as long as it
// stays inside. The check is lexical: symbolic links inside the root are not followed.
#include <optional>
#include <string>

namespace engine::detail {

/// The absolute, normalised form of `path` inside `assetRoot`; nullopt when it lies outside.
std::optional<std::string> InsideAssetRoot(const std::string& path, const std::string& assetRoot);

/// The problem of a refused path: "<what> '<path>' is outside the assets folder (...)".
std::string OutsideAssetRootMessage(const std::string& what, const std::string& path);

}  // namespace engine::detail

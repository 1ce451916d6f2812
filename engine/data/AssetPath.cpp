/*
 * Confines paths taken from data files to the asset root by comparing normalised paths as text,
 * and words the refusal.
 */
#include "engine/data/AssetPath.h"

#include <filesystem>

#include "engine/data/SceneBuilder.h"

namespace engine::detail {

namespace fs = std::filesystem;

std::optional<std::string> InsideAssetRoot(const std::string& path, const std::string& assetRoot) {
  const fs::path named(path);
  // A root name or root directory alone is enough to refuse: on Windows "C:x" and "/x" are not
  // absolute, yet joining either would discard the root.
  if (named.has_root_name() || named.has_root_directory()) return std::nullopt;
  const fs::path root(ResolveAssetPath(".", assetRoot));
  const fs::path full = (root / named).lexically_normal();
  const fs::path inside = full.lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return full.generic_string();
}

std::string OutsideAssetRootMessage(const std::string& what, const std::string& path) {
  return what + " '" + path + "' is outside the assets folder (data files name files by paths relative to it, "
         "without leaving it)";
}

}  // namespace engine::detail

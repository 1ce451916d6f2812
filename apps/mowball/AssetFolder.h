#pragma once
#include <string>

namespace mowball {

/// The assets/ folder holding build.json: beside the executable's build tree (build/bin/../../assets),
/// else the source tree the executable was built from.
std::string FindAssetFolder();

}  // namespace mowball

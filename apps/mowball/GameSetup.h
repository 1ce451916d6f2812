#pragma once
// The game's engine as every run mode builds it (defined beside the headless run).
#include <memory>
#include <ostream>
#include <string>

#include "Options.h"

namespace engine {
class Engine;
}

namespace mowball {

/// An engine with the standard modules, the game's components, the seed and the requested traces.
std::unique_ptr<engine::Engine> CreateGameEngine(const Options& options, std::ostream& out);
/// The build list to play: --build, else assets/build.json; throws UsageError for a missing file.
std::string BuildListPath(const Options& options);

}  // namespace mowball

#pragma once
// What the fuzz targets share: a scratch folder of their own per process, files written into it, the
// game's engine as the executable builds it, and the splitting of one input into several files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace fuzz {

/// The input as text.
std::string_view AsText(const std::uint8_t* data, std::size_t size);

/// A folder of this process's own (made on first use, removed at exit).
const std::string& ScratchDir();

/// The shipped assets folder of the source tree.
std::string SourceAssets();

/// Writes `bytes` to `path` (replacing it), creating its folder.
void WriteFile(const std::string& path, std::string_view bytes);

/// Copies the shipped folder `assets/<sub>` into `<ScratchDir>/assets/<sub>` once per process; the copy
/// is plain files (no links out of the folder).
void CopyShippedAssets(const std::string& sub);

/// The input's parts, split at every line that reads exactly `separator` (the line is dropped).
std::vector<std::string_view> SplitAtLine(std::string_view text, std::string_view separator);

/// An engine with the standard modules, the game's and the prediction library's components and a store
/// in memory, as the game builds it.
std::unique_ptr<engine::Engine> GameEngine();

}  // namespace fuzz

/*
 * Turns sound names into clips and remembers both outcomes: a loaded clip stays in memory, and a
 * failed name is neither retried nor logged again.
 */
#include "engine/audio/ClipLibrary.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

void ClipLibrary::SetFolder(std::string folder) {
  _folder = std::move(folder);
  // A name that failed in the old folder may exist in the new one. Loaded clips are kept and still
  // win over the new folder's files.
  _missing.clear();
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(const std::string& name) {
  if (auto it = _clips.find(name); it != _clips.end()) return it->second;
  if (_folder.empty() || name.empty() || _missing.count(name)) return nullptr;
  try {
    if (!IsPlainName(name)) throw std::runtime_error("clip \"" + name + "\": not a plain sound name");
    if (!Has(name)) throw std::runtime_error(PathOf(name) + ": no such sound");
    auto clip = LoadWavClip(PathOf(name), name);
    _clips.emplace(name, clip);
    return clip;
  } catch (const std::runtime_error& e) {
    _missing.insert(name);
    Log::Warning(e.what());
    return nullptr;
  }
}

bool ClipLibrary::Has(const std::string& name) const {
  if (_clips.count(name)) return true;
  // With an error code, is_regular_file returns false on a file system error instead of throwing.
  std::error_code ec;
  return !_folder.empty() && IsPlainName(name) && std::filesystem::is_regular_file(PathOf(name), ec);
}

bool ClipLibrary::IsPlainName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

std::string ClipLibrary::ShortPathOf(const std::string& name) const {
  return (std::filesystem::path(_folder).filename() / (name + ".wav")).string();
}

void ClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
  // Copied first, because clip is null once moved from. An added clip replaces one of the same
  // name, and is found even if the name was marked missing, since Find looks in _clips first.
  const std::string name = clip->name;
  _clips[name] = std::move(clip);
}

}  // namespace engine

/*
 * Detects saves by polling: Watch stores a stamp per file, and Changed compares fresh stamps with
 * those at the same index.
 */
#include "SceneWatch.h"

namespace mowball {

SceneWatch::Stamp SceneWatch::StampOf(const std::string& path) {
  std::error_code ec;
  Stamp s;
  s.time = std::filesystem::last_write_time(path, ec);
  // A missing file gets the default stamp, so it counts as changed once when it goes, not on every
  // look.
  if (ec) return {};
  s.size = std::filesystem::file_size(path, ec);
  s.exists = !ec;
  return s;
}

void SceneWatch::Watch(std::vector<std::string> files) {
  _files = std::move(files);
  _stamps.clear();
  for (const std::string& f : _files) _stamps.push_back(StampOf(f));
}

std::vector<std::string> SceneWatch::Changed() {
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < _files.size(); ++i) {
    Stamp now = StampOf(_files[i]);
    if (!(now == _stamps[i])) changed.push_back(_files[i]);
    _stamps[i] = now;
  }
  return changed;
}

}  // namespace mowball

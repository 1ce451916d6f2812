#pragma once
// Watches files for saves: a change of a file's modification time or size, or a file appearing or going.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mowball {

class SceneWatch {
 public:
  /// Watches these files from now on, as they are now.
  void Watch(std::vector<std::string> files);
  /// The watched files saved since Watch or the last call; empty when none was.
  std::vector<std::string> Changed();
  const std::vector<std::string>& Files() const { return _files; }

 private:
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);

  std::vector<std::string> _files;
  std::vector<Stamp> _stamps;
};

}  // namespace mowball

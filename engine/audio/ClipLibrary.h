#pragma once
// The sounds of a folder by name: "launch" is <folder>/launch.wav, read the first time it is asked for.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipLibrary {
 public:
  /// No folder: every look-up finds nothing, quietly (engines built without sounds, tests).
  void SetFolder(std::string folder);
  const std::string& Folder() const { return _folder; }
  /// The clip named `name`, or nullptr when there is no folder or no such file (logged once per name).
  std::shared_ptr<const AudioClip> Find(const std::string& name);
  /// Whether <folder>/<name>.wav exists (nothing is read); never for a name that is not plain.
  bool Has(const std::string& name) const;
  /// A clip name is a file name inside the folder: no separator and no leading dot, so scene data
  /// cannot reach a file elsewhere ("../x", "/etc/x", ".." are refused).
  static bool IsPlainName(const std::string& name);
  std::string PathOf(const std::string& name) const { return _folder + "/" + name + ".wav"; }
  /// The clip's file as messages name it: "sounds/launch.wav" (the folder's own name, then the file).
  std::string ShortPathOf(const std::string& name) const;
  /// A clip made in code, found under its name before any file.
  void Add(std::shared_ptr<const AudioClip> clip);

 private:
  std::string _folder;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
  std::set<std::string, std::less<>> _missing;
};

}  // namespace engine

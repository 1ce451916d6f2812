#pragma once
// --watch: reloads the played scene file when it or a template it uses is saved. A save that fails the
// scene check keeps the running scene and reports the problems (in the log, and as a notice for the
// screen). The store lives on the engine and stays as it is; the cameras keep their poses over a reload.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/SceneLoadError.h"

#include "Options.h"
#include "SceneWatch.h"

namespace engine {
class Engine;
}

namespace mowball {

class LiveReload {
 public:
  LiveReload(engine::Engine& engine, const Options& options, std::ostream& log);
  /// Looks at the files every few frames; reloads the scene, or reports why not.
  void AfterFrame();
  /// The problems of the last save that was refused, for the screen; empty after a good save.
  const std::string& Notice() const { return _notice; }

 private:
  void Reload(const std::string& saved);
  /// The scene check; `files` receives the files it read.
  std::vector<engine::SceneLoadError> Check(std::vector<std::string>& files);

  engine::Engine& _engine;
  Options _checkOptions;  // an engine for the check: the game's, without traces
  std::ostream& _log;
  std::string _assetRoot;
  SceneWatch _watch;
  bool _watching = false;
  std::string _notice;
};

}  // namespace mowball

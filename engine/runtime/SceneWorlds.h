#pragma once
// The worlds a physics system keeps: the main world every ordinary scene shares, and a world of its
// own for each scene created with local physics of that system's kind.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

class Scene;

template <class World>
class SceneWorlds {
 public:
  explicit SceneWorlds(std::unique_ptr<World> main) : _main(std::move(main)) {}
  ~SceneWorlds() { Clear(); }
  SceneWorlds(const SceneWorlds&) = delete;
  SceneWorlds& operator=(const SceneWorlds&) = delete;

  World& Main() const { return *_main; }
  /// The world objects of `scene` go to (nullptr: the main world).
  World& For(const Scene* scene) const {
    if (scene)
      if (auto it = _local.find(scene); it != _local.end()) return *it->second;
    return *_main;
  }
  /// Gives `scene` a world of its own from `make()` unless it has one.
  template <class Make>
  void Open(const Scene& scene, Make&& make) {
    if (!_local.count(&scene)) _local.emplace(&scene, make());
  }
  void Close(const Scene& scene) { _local.erase(&scene); }
  /// The local worlds go first, then the main one.
  void Clear() {
    _local.clear();
    _main.reset();
  }

 private:
  std::unique_ptr<World> _main;
  std::map<const Scene*, std::unique_ptr<World>> _local;
};

/// A handle over the world one scene uses. It reads as empty once that world is gone (its scene
/// unloaded, or the engine destroyed).
template <class System, class World>
class WorldHandle {
 public:
  bool IsValid() const { return _world && *_life; }
  friend bool operator==(const WorldHandle&, const WorldHandle&) = default;

 protected:
  WorldHandle() = default;
  WorldHandle(System& system, World& world) : _system(&system), _world(&world), _life(world.LifeToken()) {}
  /// The world; throws std::logic_error when the handle is empty or its world gone. `kind` names the
  /// world in the message ("2D", "3D").
  World& Checked(const char* kind) const {
    if (!_world) throw std::logic_error(std::string("use of an empty ") + kind + " physics scene handle");
    if (!*_life)
      throw std::logic_error(std::string("use of a ") + kind +
                             " physics scene handle whose world is gone (its scene was unloaded)");
    return *_world;
  }

  System* _system = nullptr;
  World* _world = nullptr;
  std::shared_ptr<bool> _life;  // the world's: false once it is gone
};

}  // namespace engine

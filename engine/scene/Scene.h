#pragma once
// A loaded scene: a named set of root objects. Scenes from the build list carry their build index;
// scenes created at run time have index -1 and may own a physics world of their own.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// The kind of physics world a created scene owns: none (it shares the main worlds), 2D or 3D.
enum class LocalPhysicsMode { None = 0, Physics2D = 1, Physics3D = 2 };

class Scene final : public Object {
 public:
  const std::string& Name() const { return _name; }
  /// Build index, or -1 for a scene created at run time.
  int BuildIndex() const { return _buildIndex; }
  LocalPhysicsMode PhysicsMode() const { return _physicsMode; }
  bool IsLoaded() const { return _loaded; }
  /// Root objects in hierarchy order.
  const std::vector<GameObject*>& Roots() const { return _roots; }

 private:
  friend class ObjectModel;
  friend class SceneManager;
  Scene(std::string name, int buildIndex, LocalPhysicsMode mode)
      : _name(std::move(name)), _buildIndex(buildIndex), _physicsMode(mode) {}
  std::string _name;
  int _buildIndex;
  LocalPhysicsMode _physicsMode;
  bool _loaded = true;
  std::vector<GameObject*> _roots;
};

}  // namespace engine

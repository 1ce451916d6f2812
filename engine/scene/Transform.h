#pragma once
// Position, rotation and scale of an object, local to its parent, with world-space views.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform final : public Component {
 public:
  Transform() = default;

  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q);
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s);
  /// Sets position, rotation and scale at once (one change notification).
  void SetLocal(Vec3 position, Quat rotation, Vec3 scale);

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  /// World scale, ignoring shear.
  Vec3 LossyScale() const;
  Vec3 EulerAngles() const;  // world rotation in degrees, z-x-y order
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;

  Vec3 TransformPoint(Vec3 p) const;
  /// Direction: rotation only.
  Vec3 TransformDirection(Vec3 d) const;
  /// Vector: rotation and scale, no position.
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 InverseTransformDirection(Vec3 d) const;

  /// Rotates by Euler angles (degrees, z then x then y) in local or world space.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Rotates about `axis` (world) through `point` by `degrees`.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  /// Turns the forward axis toward `target`, with `up` as the up hint.
  void LookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));

  Transform* Parent() const { return _parent; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return int(_children.size()); }
  /// Child by index, or nullptr when the index is out of range.
  Transform* GetChild(int index) const;
  int SiblingIndex() const;
  const std::vector<Transform*>& Children() const { return _children; }
  /// The topmost ancestor (itself for a root).
  Transform& Root();

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;

  /// Grows whenever this transform's world pose may have changed (its own writes, an ancestor's, a new
  /// parent); a write that leaves the local pose as it was changes nothing.
  std::uint64_t PoseVersion() const;

  /// Fires `ticket` (a resting component's) at the next change of this transform's world pose: its own
  /// write, an ancestor's, or a new parent.
  void WakeOnPoseChange(const RestTicket& ticket);

 private:
  friend class GameObject;
  friend class ObjectModel;
  void SetLocalPose(Vec3 position, Quat rotation, Vec3 scale);
  void Invalidate();
  /// Fires every ticket held in this subtree (its poses are about to change).
  void FirePoseWatches();
  /// Adds `n` to the ticket count of this transform and every ancestor.
  void CountWatches(std::int64_t n);
  /// After the parent changed: raises this transform's stamp so its pose version (and with it every
  /// descendant's) is above `before`, its version under the old parent.
  void KeepPoseVersionGrowing(std::uint64_t before);
  void UpdateWorld() const;
  Vec3 ParentPositionFor(Vec3 worldPos) const;

  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  int _siblingIndex = 0;  // place among the parent's children, or among the scene's roots
  // The pose version is the sum of the stamps from here up to the root; a change raises one stamp.
  std::uint64_t _stamp = 1;
  mutable std::uint64_t _worldVersion = 0;  // the pose version _world and _worldRotation were made at
  mutable Mat4 _world{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  std::unique_ptr<std::vector<RestTicket>> _poseWatches;  // made at the first ticket
  // Tickets held here and below: a write where none are costs one test.
  std::uint32_t _watchesBelow = 0;
};

}  // namespace engine

/*
 * Stores each pose local to the parent and works out the world pose on demand. Setters end in
 * SetLocalPose, which raises this transform's stamp through Invalidate; readers call UpdateWorld,
 * which rebuilds the cached world pose only when the sum of stamps up to the root differs from the
 * one it was built at. Tickets waiting for a pose change are counted up the ancestor chain, so a
 * write can tell at once whether its subtree holds any. SetParent writes the local fields itself
 * and then invalidates once.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectModel.h"

namespace engine {

// A change stamps this transform alone; its descendants see it through the sum of stamps up the chain,
// so a move costs the same however large the subtree below it.
void Transform::Invalidate() {
  // The stamp goes up before tickets fire, so a woken component that reads the pose gets the new
  // one.
  ++_stamp;
  if (_watchesBelow) FirePoseWatches();
}

void Transform::CountWatches(std::int64_t n) {
  // The sum is done in signed 64 bits so that a negative `n` can lower the unsigned count: 5 with
  // n = -2 gives 3.
  for (Transform* t = this; t; t = t->_parent) t->_watchesBelow = std::uint32_t(std::int64_t(t->_watchesBelow) + n);
}

void Transform::WakeOnPoseChange(const RestTicket& ticket) {
  if (!_poseWatches) _poseWatches = std::make_unique<std::vector<RestTicket>>();
  // The size test below holds at 8, 16, 32 and so on: 8 & 7 is 0, while 12 & 11 is 8. Sweeping
  // only at powers of two keeps the average cost of adding a ticket low.
  std::vector<RestTicket>& watches = *_poseWatches;
  // Tickets of rests that ended some other way are dropped now and then, so a list watched for long
  // (a camera's) stays about as long as the rests going on.
  if (watches.size() >= 8 && (watches.size() & (watches.size() - 1)) == 0) {
    const std::size_t before = watches.size();
    std::erase_if(watches, [](const RestTicket& t) { return !t.Live(); });
    // Each count up the chain must equal the tickets really held. If 5 of 8 are dead, the chain
    // drops by 5 here and rises by 1 for the new ticket below.
    CountWatches(-std::int64_t(before - watches.size()));
  }
  watches.push_back(ticket);
  CountWatches(1);
}

void Transform::FirePoseWatches() {
  if (!_watchesBelow) return;
  // Tickets are gathered here first and fire once. One registered again while firing lands in an
  // emptied list and waits for the next change.
  std::vector<RestTicket> due;
  const auto take = [&](auto& self, Transform& t) -> void {
    if (t._poseWatches && !t._poseWatches->empty()) {
      // Uses the list's size, so it must come before the clear.
      t.CountWatches(-std::int64_t(t._poseWatches->size()));
      due.insert(due.end(), t._poseWatches->begin(), t._poseWatches->end());
      t._poseWatches->clear();
    }
    // Branches with a count of zero are skipped, so the walk visits only paths that lead to
    // tickets.
    for (Transform* child : t._children)
      if (child->_watchesBelow) self(self, *child);
  };
  take(take, *this);
  // Waking changes no transform: the walk above is over before any ticket fires all the same.
  for (const RestTicket& t : due) t.Fire();
}

std::uint64_t Transform::PoseVersion() const {
  // With stamps 4 (root), 2 (parent) and 1 (here) the version is 7. A move of the root makes it 8,
  // and raises the version of everything else below the root by one too.
  std::uint64_t version = _stamp;
  for (const Transform* p = _parent; p; p = p->_parent) version += p->_stamp;
  return version;
}

void Transform::KeepPoseVersionGrowing(std::uint64_t before) {
  const std::uint64_t now = PoseVersion();
  // The cache is checked by equality, so a version that fell or stayed equal under a new parent
  // could later match a stale pose. With before = 9 and now = 5 the stamp gains 5, giving version
  // 10.
  if (now <= before) _stamp += before - now + 1;
}

void Transform::UpdateWorld() const {
  const std::uint64_t version = PoseVersion();
  // Stamps start at 1 and the cached version at 0, so the first call always builds the pose.
  if (version == _worldVersion) return;
  // Translation, rotation and scale, composed in place: the rotation's columns scaled, the position last.
  const glm::mat3 r = glm::mat3_cast(_localRotation);
  const Mat4 local(glm::vec4(r[0] * _localScale.x, 0), glm::vec4(r[1] * _localScale.y, 0),
                   glm::vec4(r[2] * _localScale.z, 0), glm::vec4(_localPosition, 1));
  if (_parent) {
    // The parent's cache must be current before it is used; the recursion stops at the first
    // ancestor that is up to date.
    _parent->UpdateWorld();
    _world = _parent->_world * local;
    // Composed from quaternions rather than read out of the matrix, which also carries scale and
    // possibly shear. Normalizing stops rounding errors from growing down the chain.
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _worldVersion = version;
}

// Every setter comes here. A write that changes nothing keeps the pose version and the cached pose.
void Transform::SetLocalPose(Vec3 position, Quat rotation, Vec3 scale) {
  // The comparison is exact: a tiny difference counts as a change, and so does the negated
  // quaternion, though it means the same rotation.
  if (position == _localPosition && rotation == _localRotation && scale == _localScale) return;
  _localPosition = position;
  _localRotation = rotation;
  _localScale = scale;
  Invalidate();
}

void Transform::SetLocalPosition(Vec3 p) { SetLocalPose(p, _localRotation, _localScale); }
void Transform::SetLocalRotation(Quat q) { SetLocalPose(_localPosition, glm::normalize(q), _localScale); }
void Transform::SetLocalScale(Vec3 s) { SetLocalPose(_localPosition, _localRotation, s); }
void Transform::SetLocal(Vec3 position, Quat rotation, Vec3 scale) {
  SetLocalPose(position, glm::normalize(rotation), scale);
}

Vec3 Transform::Position() const {
  UpdateWorld();
  return Vec3(_world[3]);
}
void Transform::SetPosition(Vec3 p) {
  // Needs a parent matrix that can be inverted, so no ancestor may have a zero scale on any axis.
  SetLocalPose(_parent ? _parent->InverseTransformPoint(p) : p, _localRotation, _localScale);
}
Quat Transform::Rotation() const {
  UpdateWorld();
  return _worldRotation;
}
void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  // Takes the parent's rotation off from the left: under a parent turned 30 degrees about y, a
  // world turn of 90 about y is stored as 60.
  SetLocalPose(_localPosition, _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q, _localScale);
}
// Writes both in one step, so the version rises once and tickets never fire on a half-set pose.
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  q = glm::normalize(q);
  if (_parent)
    SetLocalPose(_parent->InverseTransformPoint(p), glm::normalize(glm::inverse(_parent->Rotation()) * q), _localScale);
  else
    SetLocalPose(p, q, _localScale);
}
Vec3 Transform::LossyScale() const {
  UpdateWorld();
  // Scale along the object's own axes, with the sign of its local scale.
  Vec3 s(glm::length(Vec3(_world[0])), glm::length(Vec3(_world[1])), glm::length(Vec3(_world[2])));
  // Column lengths lose the sign, so it is rebuilt from the local scales up the chain. A root
  // scaled (-2, 1, 1) measures (2, 1, 1) and gets its minus back; a negative child under a
  // negative parent comes out positive.
  Vec3 sign = _parent ? glm::sign(_parent->LossyScale() * _localScale) : glm::sign(_localScale);
  for (int i = 0; i < 3; ++i)
    if (sign[i] < 0) s[i] = -s[i];
  return s;
}
Vec3 Transform::EulerAngles() const { return ToEulerZXY(Rotation()); }
Vec3 Transform::LocalEulerAngles() const { return ToEulerZXY(_localRotation); }
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerZXY(degrees)); }

Vec3 Transform::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 Transform::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0, 1, 0); }

Vec3 Transform::TransformPoint(Vec3 p) const {
  UpdateWorld();
  return Vec3(_world * Vec4(p, 1));
}
Vec3 Transform::TransformDirection(Vec3 d) const { return Rotation() * d; }
Vec3 Transform::TransformVector(Vec3 v) const {
  UpdateWorld();
  return Vec3(_world * Vec4(v, 0));
}
// Inverts the whole matrix on each call; for many points, fetch WorldToLocalMatrix once.
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat r = EulerZXY(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(_localRotation * r);
  else SetRotation(r * Rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = AngleAxis(degrees, axis);
  Vec3 p = Position();
  // Turns the offset from the pivot, then the object itself. With the pivot at (1, 0, 0), an
  // object at (3, 0, 0) turned 180 degrees about y has its offset go from 2 to -2 and ends at (-1,
  // 0, 0).
  SetPositionAndRotation(point + r * (p - point), r * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(_children.size())) return nullptr;
  return _children[index];
}

int Transform::SiblingIndex() const {
  // A root outside any scene is in no ordered list, so its stored index is not used.
  if (!_parent && !GetGameObject().GetScene()) return 0;
  return _siblingIndex;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Mat4 Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return _world;
}
Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // Walking up from the new parent also catches an attempt to parent a transform to itself.
  for (Transform* p = parent; p; p = p->_parent)
    if (p == this) throw std::logic_error("cannot parent '" + GetGameObject().Name() + "' under its own descendant");
  GameObject& self = GetGameObject();
  if (parent && parent->GetGameObject().IsTemplate() != self.IsTemplate())
    throw std::logic_error("cannot parent '" + self.Name() + "' across a template and a scene");
  // World pose and active state depend on the old parent, so they are read before the links
  // change.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  bool wasActive = self.ActiveInHierarchy();
  ObjectModel& model = *self._model;

  if (_parent) model.DetachFromParent(*this);
  else model.RemoveRoot(self);
  if (parent) {
    model.AttachChild(*parent, *this);
    Scene* target = parent->GetGameObject().GetScene();
    if (target != self.GetScene()) model.SetTreeScene(self, target);
  } else {
    // A child that loses its parent becomes a root of the scene it is already in.
    model.PlaceRoot(self, self.GetScene());
  }
  if (worldPositionStays) {
    if (parent) {
      // The fields are written directly, leaving a single Invalidate for the whole change. Only
      // the new parent's world pose is read here, so this transform's stale cache does not matter.
      _localPosition = parent->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      Vec3 ps = parent->LossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3 locally; a parent scale of 0 gives
      // 0 instead of dividing by it. Shear from a rotated, unevenly scaled parent cannot be
      // stored, so the match is then approximate.
      _localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  // Needed even when the local pose is kept, since the new parent changes the world pose.
  Invalidate();
  // Comes last, so that whatever reacts to the active state finds the links and pose final.
  model.OnActiveChanged(self, wasActive);
}

}  // namespace engine

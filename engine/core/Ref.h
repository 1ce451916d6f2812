#pragma once
// Engine objects (scene objects and components) are owned by the engine; everything else refers to
// them through Ref<T>, which reads as empty once its target has been destroyed. A Ref never dangles.
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Prefetch.h"

namespace engine {

/// Base of every engine-owned object: carries the liveness token that Refs share.
class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (_life) *_life = false;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False from the moment the object is destroyed (or scheduled for destruction with Destroy).
  bool IsAlive() const { return (!_life || *_life) && !_destroyScheduled; }
  /// The token Refs share; made on first use unless the owner gave one (AdoptLifeToken).
  const std::shared_ptr<bool>& LifeToken() const {
    if (!_life) _life = std::make_shared<bool>(true);
    return _life;
  }
  /// Asks the processor to start fetching the token, if the object has one; makes none.
  void PrefetchLifeToken() const { engine::Prefetch(_life.get()); }
  /// The owner's token for this object (cut from the owner's slabs), unless a Ref already made one.
  void AdoptLifeToken(std::shared_ptr<bool> token) {
    if (!_life) _life = std::move(token);
  }

 protected:
  bool _destroyScheduled = false;

 private:
  mutable std::shared_ptr<bool> _life;
};

/// A handle to an engine object that reads empty once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : _ptr(p), _life(p ? static_cast<const Object*>(p)->LifeToken() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or nullptr once it has been destroyed.
  T* Get() const { return (_life && *_life) ? _ptr : nullptr; }
  /// The target; throws when the reference is empty.
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }
  /// Starts fetching the target and its token for a walk that reads them soon; safe on any reference.
  void Prefetch() const {
    engine::Prefetch(_ptr);
    engine::Prefetch(_life.get());
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T& Deref() const {
    T* p = Get();
    if (!p) throw std::logic_error("use of an empty or destroyed engine reference");
    return *p;
  }
  T* _ptr = nullptr;
  std::shared_ptr<bool> _life;
};

}  // namespace engine

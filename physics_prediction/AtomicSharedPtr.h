#pragma once
// A shared_ptr read and replaced atomically: std::atomic<std::shared_ptr> where the standard library
// has it, else the same operations through the older atomic free functions on a plain shared_ptr
// (the web build's library has only those).
#include <atomic>
#include <memory>

namespace prediction {

template <class T>
class AtomicSharedPtr {
 public:
#if defined(__cpp_lib_atomic_shared_ptr)
  std::shared_ptr<T> load() const { return _ptr.load(); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return _ptr.compare_exchange_weak(expected, std::move(desired));
  }

 private:
  std::atomic<std::shared_ptr<T>> _ptr;
#else
  std::shared_ptr<T> load() const { return std::atomic_load(&_ptr); }
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    return std::atomic_compare_exchange_weak(&_ptr, &expected, std::move(desired));
  }

 private:
  std::shared_ptr<T> _ptr;
#endif
};

}  // namespace prediction

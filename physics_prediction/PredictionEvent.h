#pragma once
// A static event's subscriber list. Subscribing and unsubscribing replace the whole list with a
// compare-and-swap loop (retry until the list read is still the current one), so a raise always walks
// one consistent list, even when a handler subscribes or unsubscribes while it runs.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "physics_prediction/AtomicSharedPtr.h"

namespace prediction {

template <class... Args>
class PredictionEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// Appends `handler`; `owner` identifies it for Remove (a component subscribes with `this`).
  void Add(const void* owner, Handler handler) {
    Replace([&](List& list) { list.push_back(Subscriber{owner, handler}); });
  }
  /// Removes the last handler added by `owner`; removing one that is not there changes nothing.
  void Remove(const void* owner) {
    Replace([&](List& list) {
      for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->owner == owner) {
          list.erase(std::next(it).base());
          return;
        }
    });
  }
  bool HasSubscribers() const { return Count() > 0; }
  std::size_t Count() const {
    auto list = _list.load();
    return list ? list->size() : 0;
  }
  /// Calls every handler of the list current at the start of the raise, in subscription order.
  void Invoke(Args... args) const {
    auto list = _list.load();
    if (!list) return;
    for (const Subscriber& s : *list) s.handler(args...);
  }

 private:
  struct Subscriber {
    const void* owner;
    Handler handler;
  };
  using List = std::vector<Subscriber>;

  template <class Edit>
  void Replace(Edit&& edit) {
    std::shared_ptr<const List> current = _list.load();
    std::shared_ptr<const List> next;
    do {
      auto edited = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      edit(*edited);
      next = std::move(edited);
    } while (!_list.compare_exchange_weak(current, next));
  }

  AtomicSharedPtr<const List> _list;
};

}  // namespace prediction

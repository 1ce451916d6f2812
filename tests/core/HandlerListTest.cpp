// The handler list's rules: order, duplicates, last-equal removal, the list as it stood during a call,
// destroyed targets, failures, and no allocation per call.
#include "engine/core/HandlerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/CountingNew.h"

namespace {

std::vector<std::string> gCalls;

struct Listener;
using List = engine::HandlerList<engine::Object, int>;

struct Listener : engine::Object {
  explicit Listener(std::string n) : name(std::move(n)) {}
  std::string name;
  List* list = nullptr;
  Listener* addOnCall = nullptr;
  Listener* removeOnCall = nullptr;
  bool removeSelfOnCall = false;
  bool throwOnCall = false;
  void Hit(int) {
    gCalls.push_back(name);
    if (throwOnCall) throw std::runtime_error(name + " failed");
    if (removeSelfOnCall) list->Unsubscribe<&Listener::Hit>(*this);
    if (addOnCall) list->Subscribe<&Listener::Hit>(*std::exchange(addOnCall, nullptr));
    if (removeOnCall) list->Unsubscribe<&Listener::Hit>(*std::exchange(removeOnCall, nullptr));
  }
  void Other(int) { gCalls.push_back(name + ".other"); }
};

struct HandlerListTest : ::testing::Test {
  List list;
  Listener a{"a"}, b{"b"}, c{"c"}, x{"x"};
  void SetUp() override {
    gCalls.clear();
    for (Listener* l : {&a, &b, &c, &x}) l->list = &list;
  }
  std::vector<std::string> Call() {
    gCalls.clear();
    list.Invoke(0);
    return gCalls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(HandlerListTest, CallsInSubscriptionOrderIncludingDuplicatesAndRemovesTheLastEqualOne) {
  EXPECT_EQ(Call(), Calls{});
  list.Subscribe<&Listener::Hit>(b);
  list.Subscribe<&Listener::Hit>(a);
  list.Subscribe<&Listener::Hit>(b);
  EXPECT_EQ(Call(), (Calls{"b", "a", "b"}));
  list.Unsubscribe<&Listener::Hit>(b);
  EXPECT_EQ(Call(), (Calls{"b", "a"}));
}

TEST_F(HandlerListTest, HandlersAreEqualOnlyWhenTargetAndOperationMatch) {
  list.Subscribe<&Listener::Hit>(a);
  list.Subscribe<&Listener::Other>(a);
  list.Unsubscribe<&Listener::Hit>(b);    // other target: no change
  list.Unsubscribe<&Listener::Other>(a);  // other operation of a
  EXPECT_EQ(Call(), Calls{"a"});
}

// One target's handlers, removed from the middle, the newest end and the oldest end: each removal
// takes exactly one handler, and one that is gone cannot be removed again.
TEST_F(HandlerListTest, RemovingATargetsHandlersInAnyOrderTakesOneEach) {
  list.Subscribe<&Listener::Hit>(a);
  list.Subscribe<&Listener::Hit>(b);
  list.Subscribe<&Listener::Other>(a);
  list.Subscribe<&Listener::Hit>(a);
  const std::pair<void (*)(List&, Listener&), Calls> steps[] = {
      {[](List& l, Listener& t) { l.Unsubscribe<&Listener::Other>(t); }, {"a", "b", "a"}},
      {[](List& l, Listener& t) { l.Unsubscribe<&Listener::Other>(t); }, {"a", "b", "a"}},
      {[](List& l, Listener& t) { l.Unsubscribe<&Listener::Hit>(t); }, {"a", "b"}},
      {[](List& l, Listener& t) { l.Unsubscribe<&Listener::Hit>(t); }, {"b"}},
      {[](List& l, Listener& t) { l.Unsubscribe<&Listener::Hit>(t); }, {"b"}},
      {[](List& l, Listener& t) { l.Subscribe<&Listener::Hit>(t); }, {"b", "a"}},
  };
  for (auto& [step, expected] : steps) {
    step(list, a);
    EXPECT_EQ(Call(), expected);
    EXPECT_EQ(list.Count(), expected.size());
  }
}

// Changes made by a handler while it is called: the call in progress still calls exactly the
// handlers it started with (the last one removed included), the next call sees the change.
TEST_F(HandlerListTest, ChangesDuringACallTakeEffectFromTheNextCall) {
  struct Case {
    const char* name;
    void (*arrange)(HandlerListTest&);
    Calls during, next;
  } cases[] = {
      {"self removed, another added",
       [](HandlerListTest& t) {
         t.a.removeSelfOnCall = true;
         t.a.addOnCall = &t.b;
         t.list.Subscribe<&Listener::Hit>(t.a);
       },
       {"a"}, {"b"}},
      {"a later one removed, another added",
       [](HandlerListTest& t) {
         t.a.removeOnCall = &t.b;
         t.a.addOnCall = &t.c;
         t.list.Subscribe<&Listener::Hit>(t.a);
         t.list.Subscribe<&Listener::Hit>(t.b);
       },
       {"a", "b"}, {"a", "c"}},
      {"the last removed while a later handler adds one",
       [](HandlerListTest& t) {
         t.a.removeOnCall = &t.b;
         t.x.addOnCall = &t.c;
         for (Listener* l : {&t.a, &t.x, &t.b}) t.list.Subscribe<&Listener::Hit>(*l);
       },
       {"a", "x", "b"}, {"a", "x", "c"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    list.Clear();
    for (Listener* l : {&a, &b, &c, &x}) {
      l->addOnCall = l->removeOnCall = nullptr;
      l->removeSelfOnCall = false;
    }
    k.arrange(*this);
    EXPECT_EQ(Call(), k.during);
    EXPECT_EQ(Call(), k.next);
  }
}

// The list catches nothing: a failing handler ends the call there, and the failure reaches the caller.
TEST_F(HandlerListTest, AFailingHandlerStopsTheCallAndReachesTheCaller) {
  a.throwOnCall = true;
  list.Subscribe<&Listener::Hit>(a);
  list.Subscribe<&Listener::Hit>(b);
  EXPECT_THROW(list.Invoke(0), std::runtime_error);
  EXPECT_EQ(gCalls, Calls{"a"});
}

TEST_F(HandlerListTest, AHandlerOfADestroyedTargetIsNeverCalled) {
  auto gone = std::make_unique<Listener>("gone");
  list.Subscribe<&Listener::Hit>(*gone);
  list.Subscribe<&Listener::Hit>(b);
  gone.reset();
  EXPECT_EQ(Call(), Calls{"b"});
}

TEST_F(HandlerListTest, CallingAllocatesNothing) {
#ifndef MOWBALL_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocation counting is off under the address sanitizer";
#endif
  list.Subscribe<&Listener::Hit>(a);
  gCalls.reserve(64);
  const long before = gAllocations;
  for (int i = 0; i < 10; ++i) {
    list.Invoke(i);
    gCalls.pop_back();
  }
  EXPECT_EQ(gAllocations - before, 0);
}

}  // namespace

// The static events' subscriber lists: replaced as a whole, so a raise walks one consistent list.
#include <gtest/gtest.h>

#include <string>

#include "physics_prediction/PredictionEvent.h"

namespace prediction_test {
namespace {

TEST(PredictionEventTest, ARaiseWalksTheListCurrentAtItsStartInSubscriptionOrder) {
  prediction::PredictionEvent<int> event;
  std::string log;
  int a = 0, b = 0, c = 0;
  EXPECT_FALSE(event.HasSubscribers());
  event.Add(&a, [&](int n) {
    log += "a" + std::to_string(n);
    event.Remove(&b);
    event.Add(&c, [&](int m) { log += "c" + std::to_string(m); });
  });
  event.Add(&b, [&](int n) { log += "b" + std::to_string(n); });
  event.Invoke(1);
  EXPECT_EQ(log, "a1b1") << "b removed and c added during the raise: this raise is unchanged";
  event.Remove(&a);
  log.clear();
  event.Invoke(2);
  EXPECT_EQ(log, "c2");
  event.Remove(&b);  // not there: nothing changes
  EXPECT_EQ(event.Count(), 1u);
  // Removing takes the owner's last subscription only.
  event.Add(&c, [&](int) { log += "second"; });
  event.Remove(&c);
  log.clear();
  event.Invoke(3);
  EXPECT_EQ(log, "c3");
}

}  // namespace
}  // namespace prediction_test

#include "engine/core/Prefetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The walk visits every step in order and fetches each step kFetchAhead steps before its visit.
TEST(WalkAhead, VisitsInOrderAndFetchesEachStepAheadOfItsVisit) {
  constexpr std::size_t d = engine::kFetchAhead;
  for (std::size_t n : {std::size_t(0), std::size_t(1), d, d + 1, 3 * d}) {
    SCOPED_TRACE(n);
    std::vector<std::string> log;
    engine::WalkAhead(
        n, [&](std::size_t k) { log.push_back("f" + std::to_string(k)); },
        [&](std::size_t k) { log.push_back("v" + std::to_string(k)); });
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + d < n) expected.push_back("f" + std::to_string(i + d));
      expected.push_back("v" + std::to_string(i));
    }
    EXPECT_EQ(log, expected);
  }
}

}  // namespace

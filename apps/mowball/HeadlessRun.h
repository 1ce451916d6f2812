#pragma once
// The headless run: the game without a window, driven by scripted input, ending with a report.
#include <ostream>
#include <stdexcept>

#include "Options.h"

namespace mowball {

/// Bad input given by the user (a file that cannot be read); exit code 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int RunHeadless(const Options& options, std::ostream& out);

}  // namespace mowball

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

/// Runs the game headless (or the build check with --check); returns the exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace mowball

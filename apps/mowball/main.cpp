// The mowball executable: plays the game in a window, or headless with scripted input.
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "HeadlessRun.h"
#include "Options.h"

int main(int argc, char** argv) {
  mowball::Options options;
  try {
    options = mowball::ParseOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::cout << mowball::UsageText();
    return 0;
  }
  try {
    return mowball::RunHeadless(options, std::cout, std::cerr);
  } catch (const mowball::UsageError& e) {
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 1;
  }
}

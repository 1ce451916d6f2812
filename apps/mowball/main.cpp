// The mowball executable: plays the game in a window, or headless with scripted input.
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "HeadlessRun.h"
#include "Options.h"
#include "engine/store/KeyValueStore.h"
#ifdef MOWBALL_WINDOW
#include "WindowMap.h"
#include "WindowRun.h"
#endif
#ifdef MOWBALL_WEB_PAGE
#include "web/WebRun.h"
#endif

namespace {

// A window where one can be opened (or was asked for), else the headless run.
int Run(const mowball::Options& options) {
#ifdef MOWBALL_WINDOW
  // Tested before --headless and --check, so --map wins when they are given together.
  if (!options.mapPath.empty()) return mowball::RunMap(options, std::cout, std::cerr);
#else
  if (!options.mapPath.empty()) throw mowball::UsageError("this build has no renderer to draw --map with");
#endif
  // Either output needs a window, so asking for one rules out the headless run, including the
  // fallback to it further down.
  bool wantsWindowOutput = !options.screenshotPath.empty() || !options.recordPath.empty();
  if (options.headless || options.check) {
    if (options.watch) throw mowball::UsageError("--watch reloads a scene in a window, not --headless or --check");
    if (wantsWindowOutput) throw mowball::UsageError("--screenshot and --record need a window, not --headless");
    return mowball::RunHeadless(options, std::cout, std::cerr);
  }
#ifdef MOWBALL_WEB_PAGE
  // Returns once the game has started, and main ends while the browser's frames go on; the streams
  // handed over must therefore outlive main, as std::cout and std::cerr do.
  return mowball::RunWebPage(options, std::cout, std::cerr);
#elif defined(MOWBALL_WINDOW)
  std::string why;
  if (mowball::StartWindowSystem(why)) return mowball::RunWindow(options, std::cout, std::cerr);
  // Unless a window was asked for, outright or through its outputs, a missing display is no error:
  // control falls through to the headless run at the end.
  if (options.window || wantsWindowOutput)
    throw mowball::UsageError("no display to open a window on (" + why + "); run with --headless");
#else
  if (options.window || wantsWindowOutput) throw mowball::UsageError("this build has no window; run with --headless");
#endif
  return mowball::RunHeadless(options, std::cout, std::cerr);
}

}  // namespace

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
  // Handlers are tried in order: the std::exception one must stay last, or it would take any type
  // derived from it and turn its exit code 2 into 1.
  try {
    return Run(options);
  } catch (const mowball::UsageError& e) {
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 2;
  } catch (const engine::StoreInUse& e) {  // another game plays on this store: this one does not start
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mowball: %s\n", e.what());
    return 1;
  }
}

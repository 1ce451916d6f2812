#pragma once
// Command-line options of the mowball executable.
#include <optional>
#include <string>
#include <vector>

namespace mowball {

struct Options {
  bool headless = false;
  bool help = false;
  long frames = 600;           // headless: frames to run
  float frameTime = 1.0f / 60;  // headless: fixed frame time in seconds
  unsigned long seed = 1;
  std::string storePath;        // empty: the default file in the user's data directory
  std::string inputPath;        // scripted input; empty: the built-in script
  std::string scenePath;        // run this one scene file instead of the build list
  std::string buildPath;        // the build list; empty: assets/build.json
  bool check = false;           // validate every scene of the build and exit
  std::vector<std::string> trace;  // what to trace ("events")
  std::vector<std::string> traceIgnore;  // events the trace leaves out
  // The window.
  bool window = false;          // --window: a window or nothing
  bool framesGiven = false;     // --frames was given: a window closes after that many frames
  int windowWidth = 540;        // window size in window units (portrait by default)
  int windowHeight = 960;
  std::string screenshotPath;   // after the last frame, the window's picture as PNG
  std::string recordPath;       // the played input, written as a scripted-input file
  bool watch = false;           // reload the --scene file (and its templates) when saved
  std::string mapPath;          // --map: draw this scene from above ...
  std::string mapOutPath;       // ... into this PNG
  bool autoplay = false;        // headless: the built-in player plays the whole build and reports a table
  float autoplaySkill = 1;      // 0 aims at random, 1 always takes the best aim it finds
};

/// Parses argv; throws std::invalid_argument with a one-line message on a bad option.
Options ParseOptions(int argc, char** argv);
std::string UsageText();

}  // namespace mowball

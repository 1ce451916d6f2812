/*
 * Turns the command line into an Options value, or throws std::invalid_argument with a message
 * that names the option and the value it got. ParseOptions walks argv once and offers each
 * argument first to ParseWindowOption, then to its own chain; an argument neither knows is an
 * error. Options with a value read it through Need, which moves the shared index on, and whole
 * numbers then go through ToLong. Rules that involve two options are checked after the walk, so
 * the order on the command line does not matter for them.
 */
#include "Options.h"

#include <cmath>
#include <stdexcept>

namespace mowball {
namespace {
// Takes the argument after the option at `i`. Since `i` is the caller's loop index, advancing it
// here keeps the loop from reading the value as an option of its own. The next argument is taken
// whatever it looks like, so in `--frames -5` the text "-5" comes back as the value and it is
// ToLong that refuses it.
std::string Need(int argc, char** argv, int& i, const std::string& name) {
  if (i + 1 >= argc) throw std::invalid_argument(name + " needs a value");
  std::string value = argv[++i];
  // An empty value would quietly mean the default (or zero frames); say so instead.
  if (value.empty()) throw std::invalid_argument(name + " needs a value, got ''");
  return value;
}
// Accepts `s` only if std::stol consumed all of it: "12ab" stops with `used` at 2 of 4 characters
// and is refused. Text that is no number, or too big for a long, throws inside and leaves `v` at 0
// and `used` at 0. For an empty `s`, `used` then equals the size, so only a `min` above 0 refuses
// it; callers with a `min` of 0 pass text from Need, which is not empty.
long ToLong(const std::string& s, const std::string& name, long min) {
  std::size_t used = 0;
  long v = 0;
  try {
    v = std::stol(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != s.size() || v < min) throw std::invalid_argument(name + " needs a whole number >= " + std::to_string(min) + ", got '" + s + "'");
  return v;
}
// The window's options; true when `a` was one of them.
bool ParseWindowOption(int argc, char** argv, int& i, const std::string& a, Options& o) {
  if (a == "--window") o.window = true;
  else if (a == "--screenshot") o.screenshotPath = Need(argc, argv, i, a);
  else if (a == "--record") o.recordPath = Need(argc, argv, i, a);
  else if (a == "--watch") o.watch = true;
  else if (a == "--map") o.mapPath = Need(argc, argv, i, a);
  else if (a == "--out") o.mapOutPath = Need(argc, argv, i, a);
  else if (a == "--size") {
    std::string v = Need(argc, argv, i, a);
    // Splits at the first 'x': "540x960" gives "540" and "960". In "540x960x2" the height part is
    // "960x2", which ToLong refuses, and "x960" leaves an empty width that fails the minimum of
    // 16.
    std::size_t x = v.find('x');
    if (x == std::string::npos) throw std::invalid_argument("--size needs WIDTHxHEIGHT such as 540x960, got '" + v + "'");
    o.windowWidth = int(ToLong(v.substr(0, x), a + " width", 16));
    o.windowHeight = int(ToLong(v.substr(x + 1), a + " height", 16));
    if (o.windowWidth > 16384 || o.windowHeight > 16384)
      throw std::invalid_argument("--size is at most 16384x16384, got '" + v + "'");
  } else return false;
  // Reached after any match in the chain; `i` already stands on the option's value if it had one.
  return true;
}
}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Noted apart from the number, because an explicit `--frames 600` leaves `frames` equal to its
    // default. The argument is not used up here: the chain below still reads the value.
    if (a == "--frames") o.framesGiven = true;
    if (ParseWindowOption(argc, argv, i, a, o)) continue;
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--check") o.check = true;
    else if (a == "--frames") o.frames = ToLong(Need(argc, argv, i, a), a, 0);
    else if (a == "--seed") o.seed = static_cast<unsigned long>(ToLong(Need(argc, argv, i, a), a, 0));
    else if (a == "--frame-time") {
      std::string v = Need(argc, argv, i, a);
      std::size_t used = 0;
      float f = 0;
      try {
        f = std::stof(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // `used` is 0 after a failed parse and `v` is not empty, so the size test catches that case.
      // Writing !(f > 0) rather than f <= 0 also refuses NaN, which std::stof accepts as text.
      // Exactly 1 is allowed, 0 is not.
      if (used != v.size() || !(f > 0) || !std::isfinite(f) || f > 1)
        throw std::invalid_argument("--frame-time needs seconds between 0 and 1, got '" + v + "'");
      o.frameTime = f;
    } else if (a == "--autoplay") {
      // Autoplay implies a headless run, so `--headless` need not be given with it.
      o.autoplay = true;
      o.headless = true;
    } else if (a == "--autoplay-skill") {
      std::string v = Need(argc, argv, i, a);
      std::size_t used = 0;
      float f = -1;
      try {
        f = std::stof(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // The range test is negated as a whole so that NaN, for which both comparisons are false, is
      // refused. Both ends, 0 and 1, are valid here.
      if (used != v.size() || !(f >= 0 && f <= 1))
        throw std::invalid_argument("--autoplay-skill needs a number from 0 to 1, got '" + v + "'");
      o.autoplaySkill = f;
    } else if (a == "--store") o.storePath = Need(argc, argv, i, a);
    else if (a == "--input") o.inputPath = Need(argc, argv, i, a);
    else if (a == "--scene") o.scenePath = Need(argc, argv, i, a);
    else if (a == "--build") o.buildPath = Need(argc, argv, i, a);
    else if (a == "--trace") {
      std::string what = Need(argc, argv, i, a);
      if (what != "events") throw std::invalid_argument("--trace knows only 'events', got '" + what + "'");
      o.trace.push_back(what);
    } else if (a == "--trace-ignore") {
      std::string what = Need(argc, argv, i, a);
      // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
      // the name is not checked against any list of events.
      if (what.rfind("On", 0) != 0) throw std::invalid_argument("--trace-ignore needs an event name such as OnPassClosestBall, got '" + what + "'");
      o.traceIgnore.push_back(what);
    } else throw std::invalid_argument("unknown option '" + a + "' (see --help)");
  }
  if (o.autoplay && !o.inputPath.empty())
    throw std::invalid_argument("--autoplay and --input do not go together: the autoplay makes its own input");
  if (!o.scenePath.empty() && !o.buildPath.empty())
    throw std::invalid_argument("--scene and --build do not go together: --scene takes one scene file instead of the build list");
  if (o.watch && o.scenePath.empty()) throw std::invalid_argument("--watch needs --scene FILE: it reloads that file when it is saved");
  // Only this direction is checked here. A `--map` without `--out` passes and is refused by
  // RunMap.
  if (!o.mapOutPath.empty() && o.mapPath.empty()) throw std::invalid_argument("--out goes with --map FILE");
  return o;
}

// The defaults quoted in this text, such as 600 frames, 1/60 s and 540x960, are plain words that
// repeat the initial values in Options.h; a change there has to be made here too.
std::string UsageText() {
  return "usage: mowball [options]\n"
         "  --headless          run without a window, with scripted input, and print a report\n"
         "  --frames N          headless: run N frames (default 600)\n"
         "  --frame-time S      headless: fixed frame time in seconds (default 1/60)\n"
         "  --seed N            seed of the random source (default 1)\n"
         "  --store PATH        progress store file (default: $XDG_DATA_HOME/mowball/progress.db)\n"
         "  --input FILE        scripted input: timed press/move/release/key events (see README)\n"
         "  --scene PATH        run (or check) this scene file instead of the build list\n"
         "  --build FILE        the build list to play or check (default: assets/build.json)\n"
         "  --check             validate every scene of the build (or the --scene file) and its templates, then exit\n"
         "  --trace events      print every game event as it is raised (frame, event, argument), button\n"
         "                      presses, the interface's panel changes and virtual-camera switches\n"
         "  --trace-ignore EV   leave event EV out of the trace (e.g. OnPassClosestBall, raised every frame)\n"
         "  --window            open a window (the default where there is a display); without one, exit 2\n"
         "  --size WxH          window size (default 540x960)\n"
         "  --screenshot FILE   window: write the last frame as PNG when the window ends (e.g. after --frames)\n"
         "  --record FILE       window: write the played input as an --input file that replays it\n"
         "  --watch             window: reload the --scene file when it or a template it uses is saved; a file\n"
         "                      with problems keeps the scene playing and shows them\n"
         "  --map FILE --out P  draw the scene FILE from above with its pieces labelled, as the PNG P\n"
         "  --autoplay          headless: a built-in player plays every course of the build (or the --scene\n"
         "                      file), pressing the panels' buttons, and prints one line per course;\n"
         "                      with --frames N it stops after N frames (the course in play: unfinished)\n"
         "  --autoplay-skill K  the autoplay's skill from 0 (aims at random) to 1 (its best aim; default)\n"
         "  --help              this text\n";
}

}  // namespace mowball

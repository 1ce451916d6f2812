#pragma once
// The autoplay: a player program that plays every course of the build through the pointer, as a
// person would. Before each launch it tries candidate aims on copies of the game and takes the one
// that went best (or, with less skill, sometimes a random one); it presses the win panel's next
// button and the game-over panel's restart button where they are shown on screen. It reports one
// line per course played and a total.
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "EventLog.h"
#include "PointerScript.h"
#include "SwitchableStore.h"

namespace engine {
class Engine;
}

namespace mowball {

class Autoplay {
 public:
  Autoplay(engine::Engine& engine, PointerScript& pointer, EventLog& log, SwitchableStore& store, float skill,
           unsigned long seed, float frameTime, std::ostream& out);
  /// Looks at the game after a frame and queues the next gesture; false once the campaign is over.
  bool AfterFrame();
  /// Ends the course being played as unfinished, with its line (the frame cap was reached).
  void GiveUp();
  /// Prints the total line (call once at the end).
  void PrintTotal();
  /// True when every course played was won.
  bool AllWon() const { return _lost == 0 && _unfinished == 0; }

 private:
  enum class Outcome { None, FinalFence, Stall, GameOver, Unfinished };
  struct CourseRun {
    std::string name;
    int buildIndex = 0;
    long startFrame = 0;
    float startMoney = 0;
    int launches = 0, fences = 0;
    Outcome outcome = Outcome::None;
    long endFrame = 0;
    bool inputClosed = false;    // the final ramp closed aiming for this run
    long launchedAt = -1000000;  // frame of the last launch's release
    long readySince = -1;        // first frame a ball was ready to launch
    long panelShownAt = -1;      // the ending panel popped in
    long lastProgress = 0;       // frame of the last launch or course event: the pause before aiming
    long lastAdvance = 0;        // frame of the last course event or launch that came to its end
  };

  void ReadEvents();
  void StartRunIfCourse();
  void EndUnfinished();
  void EndRun(bool campaignContinues);
  bool BallReady() const;
  void Launch();
  double ScoreCandidate(float degrees);
  void QueueDrag(float degrees);
  bool PressPanelButton(bool winPanel);
  long Frame() const;

  engine::Engine& _engine;
  PointerScript& _pointer;
  EventLog& _log;
  SwitchableStore& _store;
  float _skill;
  float _frameTime;
  std::ostream& _out;
  std::mt19937 _rng;
  std::optional<CourseRun> _run;
  bool _sceneChangePending = false;
  bool _done = false;
  int _attemptsOfCourse = 0;
  int _lastBuildIndex = -1;
  // totals
  int _courses = 0, _won = 0, _stalls = 0, _lost = 0, _unfinished = 0;
  long _launches = 0, _clones = 0, _fences = 0, _frames = 0;
  float _money = 0;
};

}  // namespace mowball

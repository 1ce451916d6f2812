/*
 * Gives the loader tests a set of components whose registered names are the ones the fixture files
 * use. RegisterTestComponents ties those names to members, operations and checks, and has to run
 * on an engine's registry before a scene that uses them is loaded. Probe covers the field kinds
 * and records what it saw when it was created; the other components provoke one situation each,
 * such as a required field, a destruction during creation or a need of the whole scene.
 */
#pragma once
// Small component types with fields of every kind the scene format supports.
#include <string>
#include <vector>

#include "engine/core/EnumValues.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/runtime/Engine.h"

namespace testdata {

using namespace engine;

enum class Mode { Idle = 0, Run = 1, Stop = 2 };

}  // namespace testdata
// The testdata namespace is closed around this specialization because a template of engine can't
// be specialized from inside an unrelated namespace.
template <>
struct engine::EnumValues<testdata::Mode> {
  // A value added to Mode must be added here too, or files that use it are refused as unlisted.
  // The tests expect these values as "one of 0, 1, 2".
  static constexpr testdata::Mode list[] = {testdata::Mode::Idle, testdata::Mode::Run, testdata::Mode::Stop};
};
namespace testdata {

struct Waypoint {
  Vec3 point{0};
  float wait = 0;
  Ref<GameObject> marker;
  // The struct is not registered by itself; this tuple gives the names its members have inside a
  // list such as Probe::path.
  static auto Fields() {
    return std::tuple{Member("point", &Waypoint::point), Member("wait", &Waypoint::wait), Member("marker", &Waypoint::marker)};
  }
};

// A call of an operation by name, shaped as buttons hold them.
struct Call {
  // Typed as the base Component, so a transform fits here as well; the bad_operation fixture uses
  // that to name a target without operations.
  Ref<Component> target;
  std::string operation;
  static auto Fields() { return std::tuple{Member("target", &Call::target), Member("operation", &Call::operation)}; }
};

class Probe : public Behaviour {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{0};
  Vec3 offset{0};
  Color tint;
  Mode mode = Mode::Idle;
  LayerMask mask;
  Ref<GameObject> target;
  Ref<Probe> peer;
  Ref<Transform> pivot;
  Ref<GameObject> prefab;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> objects;
  std::vector<Waypoint> path;
  std::vector<Call> onClick;

  // Runtime state, not in files.
  int pings = 0;
  int creates = 0;
  // Starts at -1 so that "never created" differs from a creation that saw the default count of 0.
  int countAtCreate = -1;
  bool targetSetAtCreate = false;

  void Ping() { ++pings; }
  // Copies the fields as they are at this moment, which lets a test tell whether they were filled
  // before the callback or after it.
  void OnCreate() override {
    ++creates;
    countAtCreate = count;
    targetSetAtCreate = bool(target);
  }
};

class Marker : public Component {
 public:
  Ref<GameObject> needed;
  std::string note;
};

// Destroys its victim at once when it is created: a root's callbacks reaching another root.
class Spoiler : public Component {
 public:
  Ref<GameObject> victim;
  void OnCreate() override {
    // An empty victim is skipped, so a Spoiler without one does nothing.
    if (GameObject* v = victim.Get()) GetEngine().DestroyImmediate(*v);
  }
};

// Needs a Probe somewhere in its scene (a scene-wide check of the build check).
class NeedsProbe : public Component {
 public:
  void Check(SceneDataCheck& check) const {
    // SceneHas takes the registered name, so this text has to match the one given in
    // RegisterTestComponents. Outside a scene nothing is reported.
    if (check.InScene() && !check.SceneHas("Probe")) check.SceneProblem("the scene has no Probe");
  }
};

// The expected message for an unknown field begins its list with "flag, count,", so these two stay
// first.
inline void RegisterTestComponents(ComponentRegistry& r) {
  r.Add<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("mode", &Probe::mode)
      .Field("mask", &Probe::mask)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("pivot", &Probe::pivot)
      .Field("prefab", &Probe::prefab)
      .Field("numbers", &Probe::numbers)
      .Field("objects", &Probe::objects)
      .Field("path", &Probe::path)
      .Field("onClick", &Probe::onClick)
      .Operation("Ping", &Probe::Ping);
  // The Required flag on "needed" is what leads to the "required field" messages; "note" may be
  // left out.
  r.Add<Marker>("Marker").Field("needed", &Marker::needed, FieldFlags::Required).Field("note", &Marker::note);
  r.Add<Spoiler>("Spoiler").Field("victim", &Spoiler::victim);
  r.Add<NeedsProbe>("NeedsProbe").Check(&NeedsProbe::Check);
}

// The path is given without a leading slash: "broken/build.json" becomes
// tests/data/fixtures/broken/build.json below the source directory.
inline std::string Fixture(const std::string& relative) { return std::string(MOWBALL_SOURCE_DIR) + "/tests/data/fixtures/" + relative; }

}  // namespace testdata

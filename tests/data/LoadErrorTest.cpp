// Each kind of problem in a scene file, with the message a designer sees, and that nothing of a
// broken file stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestComponents.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"

using namespace engine;
using namespace testdata;

namespace {

// One row drives two tests: its file is loaded alone through LoadSceneFile, and all rows together
// are met again when CheckBuild goes through fixtures/broken/build.json. A new row therefore also
// needs its scene in that build list and a higher scene count in the second test.
struct BrokenCase {
  const char* file;  // below fixtures/broken/
  // The exact number of errors, so a follow-on error that the file should not cause fails the test
  // even when each expected text is found.
  std::size_t problems;
  // A text may stop early on purpose: the one for unknown_field ends after "flag, count,", so
  // Probe can gain fields further down its list without a change here.
  std::vector<std::string> expected;  // substrings of the reported lines
};

const BrokenCase kCases[] = {
    {"scenes/malformed.json", 1, {"scenes/malformed.json:4: malformed JSON: syntax error while parsing array - unexpected '{'; expected ']'"}},
    {"scenes/unknown_component.json", 1, {"scenes/unknown_component.json:5: Root: Nope: unknown component type 'Nope'"}},
    {"scenes/unknown_field.json", 1, {"scenes/unknown_field.json:6: Root: Probe.cuont: unknown field (Probe has: flag, count,"}},
    {"scenes/wrong_type.json", 1, {"scenes/wrong_type.json:7: Root/Child: Probe.count: expected an int, got string"}},
    {"scenes/dangling_ref.json", 1, {"scenes/dangling_ref.json:6: Root: Probe.target: dangling reference: no object with id 'ghost'"}},
    {"scenes/missing_template.json", 1, {"scenes/missing_template.json:4: ball: template file 'templates/nothere.json' not found"}},
    {"scenes/missing_template_ref.json", 1, {"scenes/missing_template_ref.json:5: Root: Probe.prefab: template file 'templates/gone.json' not found"}},
    {"scenes/template_cycle.json", 1,
     {"templates/cycle_b.json:4: A/B/a: template cycle: templates/cycle_a.json -> templates/cycle_b.json -> templates/cycle_a.json"}},
    {"scenes/required_missing.json", 1, {"scenes/required_missing.json:5: Root: Marker.needed: required field is not set"}},
    {"scenes/bad_operation.json", 2,
     {"scenes/bad_operation.json:6: Button: Probe.onClick: element 0: operation: Probe has no operation 'Pong' (it has: Ping)",
      "scenes/bad_operation.json:6: Button: Probe.onClick: element 1: operation: the target is a transform, which has no operations"}},
    {"scenes/duplicate_id.json", 1, {"scenes/duplicate_id.json:4: Second: duplicate id 'a' (first used in scenes/duplicate_id.json line 3)"}},
    {"scenes/bad_override.json", 1, {"scenes/bad_override.json:6: Plain: overrides: 'nobody' is not an object id of template 'templates/plain.json'"}},
    {"scenes/wrong_component_ref.json", 1, {"scenes/wrong_component_ref.json:7: Root: Probe.peer: Marker does not fit this field, which holds a Probe"}},
    {"scenes/many_errors.json", 4,
     {"many_errors.json:4: Root: layer: expected an int from 0 to 31", "many_errors.json:6: Root: Probe.speed: expected a float, got string",
      "many_errors.json:6: Root: Probe.flag: expected a bool, got number", "many_errors.json:7: Root: Missing: unknown component type 'Missing'"}},
};

// The newline after each error keeps a searched text that has no newline from matching across two
// errors.
std::string Joined(const std::vector<SceneLoadError>& errors) {
  std::string s;
  for (auto& e : errors) s += e.ToString() + "\n";
  return s;
}

// Loads a file expected to fail into a fresh engine: the problems as a designer reads them, one a line,
// and checks that nothing of the file stayed behind.
std::vector<std::string> ProblemsLoading(const std::string& path) {
  // The engine is new for each call, so the count at the end can be compared with zero instead of
  // with a value taken before the load.
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  Scene& scene = engine.GetScenes().CreateScene("target");
  std::vector<std::string> lines;
  try {
    LoadSceneFile(engine, scene, path);
    // ADD_FAILURE does not leave the function: after an unexpected success the result is empty,
    // and the callers' ASSERT_EQ on its size stops them before they index into it.
    ADD_FAILURE() << path << " loaded without an error";
  } catch (const SceneLoadException& e) {
    // The order of Errors() is kept, since callers compare the lines position by position.
    for (auto& error : e.Errors()) lines.push_back(error.ToString());
  }
  EXPECT_TRUE(scene.Roots().empty());
  // This count is asked of the engine, not of the scene, so it can also show an object that was
  // made but never became one of the scene's roots.
  EXPECT_EQ(engine.ObjectCount(), 0u);
  return lines;
}

// Serves the failure output of the tests that work on finished lines; the checks themselves look
// at the single elements.
std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (auto& line : lines) all += line + "\n";
  return all;
}

TEST(SceneLoadErrors, EachProblemIsReportedWithFileLineObjectAndFieldAndNothingLoads) {
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(c.file);
    Engine engine;
    RegisterTestComponents(engine.GetRegistry());
    Scene& scene = engine.GetScenes().CreateScene("target");
    // Taken after CreateScene, so the comparison at the end measures what the load left behind and
    // nothing that the setup added.
    std::size_t objectsBefore = engine.ObjectCount();
    // Declared outside the try because the exception is gone once its handler ends, while the
    // checks below still need its errors.
    std::vector<SceneLoadError> errors;
    try {
      LoadSceneFile(engine, scene, Fixture(std::string("broken/") + c.file));
      ADD_FAILURE() << "loaded without an error";
    } catch (const SceneLoadException& e) {
      errors = e.Errors();
      // Code that prints nothing but what() must still show the first problem. front() relies on
      // the exception carrying at least one error.
      EXPECT_NE(std::string(e.what()).find(errors.front().message), std::string::npos);
    }
    std::string text = Joined(errors);
    EXPECT_EQ(errors.size(), c.problems) << text;
    // The search runs over the joined text, so this test does not fix the order of the errors;
    // ProblemsAreListedStepByStepWhateverRootHoldsThem does that.
    for (auto& want : c.expected) EXPECT_NE(text.find(want), std::string::npos) << "missing: " << want << "\ngot:\n" << text;
    EXPECT_TRUE(scene.Roots().empty());
    EXPECT_EQ(engine.ObjectCount(), objectsBefore);
  }
}

TEST(SceneLoadErrors, CheckingTheBrokenBuildReportsEveryFileAndBuildsNothing) {
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  std::ostringstream out;
  // Unlike LoadSceneFile, the check hands problems back as a count and as text in the stream, and
  // one engine serves the whole list. A broken scene must therefore neither end the run nor
  // disturb the scenes after it.
  int problems = CheckBuild(engine, Fixture("broken/build.json"), out);
  std::size_t expected = 0;
  for (const BrokenCase& c : kCases) {
    // Twelve rows with one problem, one with two and one with four add up to 18, which the
    // returned count has to match.
    expected += c.problems;
    for (auto& want : c.expected) EXPECT_NE(out.str().find(want), std::string::npos) << want;
  }
  EXPECT_EQ(problems, int(expected)) << out.str();
  // The 14 is the number of rows in kCases, written out by hand; it changes together with the
  // table and the build list.
  EXPECT_NE(out.str().find("checked 14 scenes"), std::string::npos) << out.str();
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Problems that a scene makes inside the template instances it holds are reported at the scene's
// lines: an override that empties a required field at the override, a required field the scene never
// sets at the instance, a scene-wide need at the instance that needs it, once for each scene.
TEST(SceneLoadErrors, ProblemsMadeByASceneAreReportedAtItsLines) {
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  std::ostringstream out;
  // The 4 equals the number of lines below. It is what proves "once for each scene", as the
  // searches further down would also pass if a line were repeated.
  EXPECT_EQ(CheckBuild(engine, Fixture("instances/build.json"), out), 4) << out.str();
  // NeedsProbe::Check supplies just "the scene has no Probe"; the place in front and "(needed by
  // Filled)" behind it are added by the build check. The same need turns up in second.json and
  // third.json, and each scene gets its own line.
  const std::string expected[] = {
      "scenes/first.json:5: Emptied: Marker.needed: required field is empty",
      "scenes/first.json:8: Forgotten: Marker.needed: required field is not set",
      "scenes/second.json:4: the scene has no Probe (needed by Filled)",
      "scenes/third.json:4: the scene has no Probe (needed by Filled)",
  };
  // The added newline pins the end of the reported line, so extra words after the expected text
  // would fail; what stands before it stays open.
  for (const std::string& line : expected) EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << line << "\ngot:\n" << out.str();
  // No line may point into a template file, because these problems have to be solved in the scene.
  EXPECT_EQ(out.str().find("templates/"), std::string::npos) << out.str();
}

// Files no designer writes but a damaged or hostile one may be: each is refused with its place, and
// nothing of it is built.
TEST(SceneLoadErrors, HostileFilesAreRefusedWithTheirPlace) {
  std::string dir = (std::filesystem::temp_directory_path() / "mowball_hostile").string();
  // The directory name is fixed, so leftovers of a run that was cut short are cleared before
  // anything is written.
  std::filesystem::remove_all(dir);
  // Makes the test directory itself and, inside it, a directory that is named like a scene file,
  // for the folder.json case.
  std::filesystem::create_directories(dir + "/folder.json");
  // Opening and closing brackets balance in both deep files, so the nesting is the reason for the
  // refusal and not broken syntax.
  const std::size_t depth = 100000;
  std::string deepObjects = "{\"objects\": [";
  // Each round opens an object and an array, so 2000 rounds with the outer pair make 4002 levels.
  for (std::size_t i = 0; i < 2000; ++i) deepObjects += "{\"id\": \"o\", \"children\": [";
  for (std::size_t i = 0; i < 2000; ++i) deepObjects += "]}";
  deepObjects += "]}";
  // The large integers are picked so that cutting them to 32 bits would give an acceptable value:
  // 4294967297 would become 1, the layer 4294967296 would become 0, which lies within 0 to 31, and
  // the mode 4294967298 would become 2, which is Mode::Stop. 18446744073709551615 is the largest
  // unsigned 64-bit value and would turn into -1 if read as signed. The range check has to come
  // before any narrowing.
  struct Case {
    const char* name;
    std::string text;  // empty: the folder
    // A substring that starts at the file name, as the temporary directory differs between
    // machines. The depth messages stop before the limit, so the limit can change without touching
    // this table. In bom.json the line must still be 3, with the three leading bytes counted as no
    // line.
    std::string expected;
  } cases[] = {
      {"deep_arrays.json", "{\n\"objects\": " + std::string(depth, '[') + std::string(depth, ']') + "}",
       "deep_arrays.json:2: malformed JSON: nested deeper than"},
      {"deep_objects.json", deepObjects, "deep_objects.json:1: malformed JSON: nested deeper than"},
      {"overflow.json", "{\"objects\": [\n  {\"id\": \"a\", \"layer\": 1e400}\n]}", "overflow.json:2: malformed JSON: number overflow parsing '1e400'"},
      {"bom.json", "\xEF\xBB\xBF{\"objects\": [\n  {\"id\": \"a\",\n   \"layer\": \"x\"}\n]}", "bom.json:3: a: layer: expected an int"},
      {"folder.json", "", "is a folder, not a file"},
      {"big_int.json", "{\"objects\": [\n  {\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"fields\": {\"count\": 4294967297}}]}\n]}",
       "big_int.json:2: a: Probe.count: expected an int, got 4294967297, which is out of range"},
      {"big_layer.json", "{\"objects\": [\n  {\"id\": \"a\", \"layer\": 4294967296}\n]}", "big_layer.json:2: a: layer: expected an int from 0 to 31"},
      // An enum takes only its listed values, however large the number: a switch over it meets no other.
      {"enum_unlisted.json", "{\"objects\": [\n  {\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"fields\": {\"mode\": 3}}]}\n]}",
       "enum_unlisted.json:2: a: Probe.mode: expected one of 0, 1, 2, got 3"},
      {"enum_negative.json", "{\"objects\": [\n  {\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"fields\": {\"mode\": -1}}]}\n]}",
       "enum_negative.json:2: a: Probe.mode: expected one of 0, 1, 2, got -1"},
      {"enum_wraps.json", "{\"objects\": [\n  {\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"fields\": {\"mode\": 4294967298}}]}\n]}",
       "enum_wraps.json:2: a: Probe.mode: expected one of 0, 1, 2, got 4294967298"},
      {"enum_huge.json", "{\"objects\": [\n  {\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"fields\": {\"mode\": 18446744073709551615}}]}\n]}",
       "enum_huge.json:2: a: Probe.mode: expected one of 0, 1, 2, got 18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/" + c.name;
    // Binary mode writes the byte order mark and the newlines unchanged on every platform. The
    // stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded. For the folder case nothing is written, as its path already exists as a
    // directory.
    if (!c.text.empty()) std::ofstream(path, std::ios::binary) << c.text;
    Engine engine;
    RegisterTestComponents(engine.GetRegistry());
    Scene& scene = engine.GetScenes().CreateScene("target");
    try {
      LoadSceneFile(engine, scene, path);
      ADD_FAILURE() << "loaded without an error";
    } catch (const SceneLoadException& e) {
      std::string text = Joined(e.Errors());
      EXPECT_NE(text.find(c.expected), std::string::npos) << "want: " << c.expected << "\ngot:\n" << text;
    }
    EXPECT_EQ(engine.ObjectCount(), 0u);
  }
  // Reached after failed checks as well, since the EXPECT macros do not return from the test.
  std::filesystem::remove_all(dir);
}

// A file with problems of every step, spread over two roots: they are listed step by step (reading
// the file, ids, creating components, reading fields), each step in file order, whichever root holds them.
TEST(SceneLoadErrors, ProblemsAreListedStepByStepWhateverRootHoldsThem) {
  std::string dir = (std::filesystem::temp_directory_path() / "mowball_problem_order").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/order.json";
  std::ofstream(path) << R"({"objects": [
  {"id": "a", "name": "First", "components": [{"type": "Probe", "fields": {"count": "many"}}, {"type": "Nope"}]},
  {"id": "b", "name": "Second", "layer": 40, "children": [{"id": "a", "name": "Again"}]},
  {"id": "c", "name": "Third", "components": [{"type": "Gone"}], "colour": 1}
]})";
  const std::vector<std::string> got = ProblemsLoading(path);
  const std::vector<std::string> expected = {
      "order.json:3: Second: layer: expected an int from 0 to 31",
      "order.json:4: Third: unknown key 'colour' (an object has: active, children, components, id, layer, name, tag, transform, or instance)",
      "order.json:3: Second/Again: duplicate id 'a' (first used in order.json line 2)",
      "order.json:2: First: Nope: unknown component type 'Nope'",
      "order.json:4: Third: Gone: unknown component type 'Gone'",
      "order.json:2: First: Probe.count: expected an int, got string",
  };
  // An ASSERT, because the loop below indexes got by the positions of expected. If it ends the
  // test here, the directory stays until the next run clears it.
  ASSERT_EQ(got.size(), expected.size()) << Lines(got);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NE(got[i].find(expected[i]), std::string::npos) << i << ": " << got[i];
  std::filesystem::remove_all(dir);
}

// A broken template is reported once, at its first use in the file, also when the root that uses it
// names an object further down (so its fields cannot all be read as soon as it is made).
TEST(SceneLoadErrors, ABrokenTemplateIsReportedAtItsFirstUseInTheFile) {
  std::string dir = (std::filesystem::temp_directory_path() / "mowball_broken_template_uses").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/templates");
  std::ofstream(dir + "/build.json") << R"({"scenes": []})";
  std::ofstream(dir + "/templates/broken.json") << R"({"root": {"id": "t", "components": [{"type": "Nope"}]}})";
  const std::string first =
      R"({"id": "first", "name": "First", "components": [{"type": "Probe", "fields": {"target": {"ref": "second"}, "prefab": {"template": "templates/broken.json"}}}]})";
  struct Case {
    const char* name;
    std::string second;  // the second root
  } cases[] = {
      {"used twice", R"({"id": "second", "name": "Second", "components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/broken.json"}}}]})"},
      {"used once", R"({"id": "second", "name": "Second"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the stream truncates the file, so each case replaces the text of the one before.
    std::ofstream(dir + "/uses.json") << "{\"objects\": [\n  " << first << ",\n  " << c.second << "\n]}";
    const std::vector<std::string> got = ProblemsLoading(dir + "/uses.json");
    ASSERT_EQ(got.size(), 2u) << Lines(got);
    // The cause inside the template is listed first, then the field that asked for the template.
    EXPECT_NE(got[0].find("templates/broken.json:1: t: Nope: unknown component type 'Nope'"), std::string::npos) << Lines(got);
    EXPECT_NE(got[1].find("uses.json:2: First: Probe.prefab: template 'templates/broken.json' could not be loaded"), std::string::npos) << Lines(got);
  }
  std::filesystem::remove_all(dir);
}

// Two templates that name each other through fields, one of them broken: the sound one must not stay
// behind holding an empty reference to the broken one.
TEST(SceneLoadErrors, ATemplateThatFailsTakesTheTemplatesLoadedForItAlong) {
  std::string dir = (std::filesystem::temp_directory_path() / "mowball_template_pair").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/templates");
  // An output stream does not create missing directories, so the templates folder has to exist
  // before this is called.
  auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir + "/" + rel) << text; };
  write("build.json", R"({"scenes": []})");
  // The text in "count" is the one fault of the pair: sound.json has nothing wrong in itself and
  // can fail only through its reference back to this file.
  write("templates/broken.json",
        R"({"root": {"id": "a", "components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/sound.json"}, "count": "x"}}]}})");
  write("templates/sound.json",
        R"({"root": {"id": "b", "components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/broken.json"}}}]}})");
  write("first.json", R"({"objects": [{"id": "r", "components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/broken.json"}}}]}]})");
  write("second.json", R"({"objects": [{"id": "r", "components": [{"type": "Probe", "fields": {"prefab": {"template": "templates/sound.json"}}}]}]})");
  // One engine and one scene serve both loads on purpose: a template kept from the first load
  // would be found by the second.
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  Scene& scene = engine.GetScenes().CreateScene("target");
  // This load enters the pair at broken.json, which pulls in sound.json before the whole attempt
  // fails.
  EXPECT_THROW(LoadSceneFile(engine, scene, dir + "/first.json"), SceneLoadException);
  // Zero here means that the objects made for sound.json are gone too.
  EXPECT_EQ(engine.ObjectCount(), 0u);
  try {
    // This load enters the pair from the other side. It has to fail with the error inside
    // broken.json again; succeeding would mean that sound.json had been kept from the first load
    // with its reference empty.
    LoadSceneFile(engine, scene, dir + "/second.json");
    ADD_FAILURE() << "a template referring to a broken one loaded";
  } catch (const SceneLoadException& e) {
    EXPECT_NE(Joined(e.Errors()).find("templates/broken.json:1: a: Probe.count: expected an int"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(scene.Roots().empty());
  std::filesystem::remove_all(dir);
}

TEST(SceneLoadErrors, ABuildListNamingAMissingSceneFails) {
  std::string dir = (std::filesystem::temp_directory_path() / "mowball_badbuild").string();
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/build.json") << "{\n  \"scenes\": [\n    \"scenes/none.json\"\n  ]\n}\n"; }
  try {
    LoadBuildList(dir + "/build.json");
    ADD_FAILURE() << "no error";
  } catch (const SceneLoadException& e) {
    EXPECT_NE(std::string(e.what()).find("build.json:3: scene file 'scenes/none.json' not found"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

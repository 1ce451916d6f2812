// The build check of marked objects: a marker left at the default kind on a 2D object is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/EngineModules.h"
#include "engine/data/SceneFile.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionComponents.h"

namespace prediction_test {
namespace {

// The build must define this macro as a string; the fixture and demo paths below are built on it.
const std::string kSource = MOWBALL_SOURCE_DIR;

// Each check gets a new engine, so nothing carries over between files. The prediction components
// must be registered first for the check to know the PredictionObject type.
std::vector<engine::SceneLoadError> Check(const std::string& path, const std::string& assetRoot = "") {
  auto engine = engine::CreateEngine();
  prediction::RegisterPredictionComponents(engine->GetRegistry());
  return engine::CheckSceneFile(*engine, path, assetRoot);
}

// Compared in full, so a change to the wording of the report has to be made here too.
const std::string kUnset = "PredictionObject: mode is not set, so it is 3D (1), but the object's colliders are 2D: set \"mode\": 0";

TEST(PredictionSceneCheck, AMarkerWithoutAModeOnA2DObjectIsReportedWhereItIsWritten) {
  std::vector<std::string> found;
  for (const engine::SceneLoadError& e : Check(kSource + "/tests/prediction/fixtures/unset_modes.json")) found.push_back(e.ToString());
  // The expected text includes line numbers, so adding or removing lines in the fixture above
  // either marker breaks this test.
  EXPECT_EQ(found, (std::vector<std::string>{"unset_modes.json:4: Flat: " + kUnset, "unset_modes.json:11: Holder: " + kUnset}));
}

TEST(PredictionSceneCheck, The2DDemoWithItsModesLeftOutIsReportedForEveryMarkedObject) {
  const std::string demo = kSource + "/assets/scenes/demos/shooter_2d.json";
  const std::string assets = kSource + "/assets";
  // With the untouched file giving no errors, those found later can come only from the erased
  // modes.
  EXPECT_TRUE(Check(demo, assets).empty()) << "as shipped, every marker gives its mode";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(demo));
  for (auto& object : scene["objects"])
    for (auto& component : object["components"])
      if (component["type"] == "PredictionObject") component["fields"].erase("mode");
  const std::string unset = ::testing::TempDir() + "shooter_2d_without_modes_" + std::to_string(getpid()) + ".json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // Check opens it. The process id in its name keeps parallel test runs apart.
  std::ofstream(unset) << scene.dump(2);
  std::vector<std::string> objects;
  for (const engine::SceneLoadError& e : Check(unset, assets)) {
    EXPECT_EQ(e.component, "PredictionObject");
    // Dumping the JSON lays the file out anew, so the test asks just that there is a line number,
    // not which.
    EXPECT_GT(e.line, 0);
    objects.push_back(e.objectPath);
  }
  std::filesystem::remove(unset);
  // The names are expected in this order, so marking another 2D object in the demo means extending
  // this list.
  EXPECT_EQ(objects, (std::vector<std::string>{"Floor", "Post", "Bumper", "Moving Block"}));
}

}  // namespace
}  // namespace prediction_test

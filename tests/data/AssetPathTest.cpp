// Data files name files inside the asset root only: a build list's scenes, template instances, template
// references and texture fields that are absolute or climb out of the root are refused at their line,
// before anything outside is opened; paths that climb and come back in stay allowed. The check is
// lexical (symbolic links are not followed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestComponents.h"
#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/runtime/Engine.h"

using namespace engine;
using namespace testdata;
namespace fs = std::filesystem;

namespace {

// Where a data file names the path.
enum class Site { BuildListScene, Instance, TemplateField, TextureField };

struct PathCase {
  Site site;
  std::string path;  // "$OUT" stands for the absolute folder beside the asset root, "$IN" for the root
  bool refused;
};

class AssetPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("mowball-asset-paths-" + std::to_string(::getpid()));
    fs::create_directories(_dir / "assets/templates/deep");
    fs::create_directories(_dir / "outside");
    Write("assets/templates/plain.json", R"({"root": {"id": "plain"}})");
    Write("assets/scenes.json", R"({"objects": [{"id": "lamp"}]})");
    // Not a JSON file, as /etc/passwd is not: opening it would show up as malformed JSON.
    Write("outside/evil.json", "root:x:0:0:root:/root:/bin/bash\n");
  }
  void TearDown() override { fs::remove_all(_dir); }

  void Write(const std::string& file, const std::string& text) { std::ofstream(_dir / file) << text; }

  // The check's report of a build whose data names `path` at `site`.
  std::string Check(Site site, const std::string& path) {
    const std::string quoted = "\"" + path + "\"";
    std::string scenes = R"("scene.json")";
    std::string object = R"({"id": "lamp"})";
    switch (site) {
      case Site::BuildListScene: scenes = quoted; break;
      case Site::Instance: object = R"({"instance": )" + quoted + R"(, "id": "lamp"})"; break;
      case Site::TemplateField:
        object = R"({"id": "lamp", "components": [{"type": "Probe", "fields": {"prefab": {"template": )" + quoted + "}}}]}";
        break;
      case Site::TextureField:
        object = R"({"id": "lamp", "components": [{"type": "MeshRenderer", "fields": {"texture": )" + quoted + "}}]}";
        break;
    }
    Write("assets/build.json", "{\"scenes\": [\n  " + scenes + "\n]}");
    Write("assets/scene.json", "{\"objects\": [\n  " + object + "\n]}");
    auto engine = CreateEngine();
    RegisterTestComponents(engine->GetRegistry());
    std::ostringstream out;
    CheckBuild(*engine, (_dir / "assets/build.json").string(), out);
    return out.str();
  }

  fs::path _dir;
};

TEST_F(AssetPaths, PathsOutsideTheAssetRootAreRefusedAtTheirLine) {
  const std::vector<PathCase> cases = {
      {Site::BuildListScene, "$OUT/evil.json", true},
      {Site::BuildListScene, "../outside/evil.json", true},
      {Site::BuildListScene, "templates/../../outside/evil.json", true},
      {Site::BuildListScene, "templates/../scene.json", false},
      {Site::BuildListScene, "./scene.json", false},
      {Site::Instance, "$OUT/evil.json", true},
      {Site::Instance, "$IN/templates/plain.json", true},  // absolute, though inside: data files stay portable
      {Site::Instance, "../outside/evil.json", true},
      {Site::Instance, "templates/../../outside/evil.json", true},
      {Site::Instance, "..", true},
      {Site::Instance, "templates/deep/../../templates/plain.json", false},
      {Site::Instance, "templates/plain.json", false},
      {Site::TemplateField, "$OUT/evil.json", true},
      {Site::TemplateField, "templates/../../outside/evil.json", true},
      {Site::TemplateField, "templates/deep/../plain.json", false},
      {Site::TextureField, "$OUT/evil.json", true},
      {Site::TextureField, "../../../../../../etc/passwd", true},
      {Site::TextureField, "textures/../textures/ring.png", false},
      {Site::TextureField, "", false},
  };
  for (const PathCase& c : cases) {
    std::string path = c.path;
    if (path.rfind("$OUT", 0) == 0) path = (_dir / "outside").generic_string() + path.substr(4);
    if (path.rfind("$IN", 0) == 0) path = (_dir / "assets").generic_string() + path.substr(3);
    const std::string report = Check(c.site, path);
    SCOPED_TRACE("site " + std::to_string(int(c.site)) + ", path '" + path + "':\n" + report);
    const std::string file = c.site == Site::BuildListScene ? "build.json:2: " : "scene.json:2: ";
    const std::string refusal = "'" + path + "' is outside the assets folder";
    if (c.refused) {
      EXPECT_NE(report.find(file), std::string::npos) << "the refusal names the file and line";
      EXPECT_NE(report.find(refusal), std::string::npos);
      EXPECT_EQ(report.find("malformed"), std::string::npos) << "nothing outside the asset root is opened";
    } else {
      EXPECT_NE(report.find(": no problems"), std::string::npos);
    }
  }
}

}  // namespace

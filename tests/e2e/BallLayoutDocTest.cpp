// The level designer's page and the ball template tell the same child layout: every child the page
// names ("| 1 Aim Pivot | ... its children: 0 the aim arrow, ...") is the template's child at that index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

TEST(BallLayoutDoc, TheLevelsPageNamesTheBallTemplatesChildrenAtTheirIndexes) {
  const std::string root(MOWBALL_SOURCE_DIR);
  const nlohmann::json ball = nlohmann::json::parse(Read(root + "/assets/templates/ball.json"))["root"];
  const std::string page = Read(root + "/docs/levels.md");
  const std::string table = page.substr(page.find("## The ball's child layout"));

  int rows = 0, pivotChildren = 0;
  const std::regex row(R"(\n\| (\d) ([A-Z][A-Za-z ]+?) \|([^\n]*))");
  for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
    const nlohmann::json& child = ball["children"].at(std::stoul((*it)[1]));
    EXPECT_EQ(child["name"], (*it)[2].str());
    ++rows;
    // "its children: 0 the aim arrow, 1 the aim tip (...), 2 the aim guide (...)"
    const std::string rest = (*it)[3];
    const std::regex grandchild(R"((\d) the ([a-z ]+?)(?: \(|,| \|))");
    if (rest.find("its children:") == std::string::npos) continue;
    for (std::sregex_iterator g(rest.begin(), rest.end(), grandchild); g != end; ++g) {
      const nlohmann::json& c = child["children"].at(std::stoul((*g)[1]));
      EXPECT_EQ(Lower(c["name"]), (*g)[2].str());
      ++pivotChildren;
    }
  }
  EXPECT_EQ(rows, int(ball["children"].size())) << "every child of the ball has its row";
  EXPECT_EQ(pivotChildren, 3);
}

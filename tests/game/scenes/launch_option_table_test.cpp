#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/scenes/launch_man_page.h"
#include "game/scenes/launch_option_table.h"
#include "game/scenes/launch_options.h"

namespace {

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const facet::LaunchOptionRow& row : facet::LaunchOptionTable()) names.insert(row.name);
  return names;
}

// The options the README's "Command line" section lists: the lines of its option block that
// start at the block's option column ("      --name VALUE" or "      -h,--help").
std::set<std::string> ReadmeNames() {
  std::ifstream in(FACET_TEST_DATA "/../../README.md");
  std::string line;
  bool inSection = false;
  std::set<std::string> names;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
    if (!inSection || line.rfind("      -", 0) != 0) continue;
    std::istringstream first(line.substr(6));
    std::string token, part;
    first >> token;
    std::istringstream parts(token);
    while (std::getline(parts, part, ','))
      if (part.rfind("--", 0) == 0) names.insert(part);
  }
  return names;
}

}  // namespace

TEST(LaunchOptionTable, ReadmeListsExactlyTheTablesOptions) {
  const std::set<std::string> table = TableNames();
  const std::set<std::string> readme = ReadmeNames();
  ASSERT_FALSE(readme.empty()) << "the README has no option list under \"## Command line\"";
  for (const std::string& name : table) EXPECT_TRUE(readme.count(name)) << name << " is missing from the README";
  for (const std::string& name : readme) EXPECT_TRUE(table.count(name)) << name << " is in the README but no option";
}

TEST(LaunchOptionTable, RulesNameOptionsOfTheTable) {
  const std::set<std::string> table = TableNames();
  for (const facet::LaunchOptionRow& row : facet::LaunchOptionTable()) {
    EXPECT_EQ(row.name.rfind("--", 0), 0u) << row.name;
    EXPECT_FALSE(row.help.empty()) << row.name;
    for (const std::string& other : row.needs) EXPECT_TRUE(table.count(other) && other != row.name) << row.name << " needs " << other;
    for (const std::string& other : row.excludes) EXPECT_TRUE(table.count(other) && other != row.name) << row.name << " excludes " << other;
  }
}

TEST(LaunchOptionTable, HelpAndManualPageShowEveryOption) {
  const std::string usage = facet::LaunchUsage();
  const std::string page = facet::LaunchManPage("2027-01-02");
  for (const facet::LaunchOptionRow& row : facet::LaunchOptionTable()) {
    // "  --name VALUE" (or "  -h,--help") ends where the help starts, at a space or a new line.
    const std::string shown = row.name + (row.value.empty() ? "" : " " + row.value);
    const bool listed = usage.find("  " + shown + " ") != std::string::npos || usage.find("  " + shown + "\n") != std::string::npos ||
                        usage.find("," + shown + " ") != std::string::npos;
    EXPECT_TRUE(listed) << row.name;
    std::string roffName;  // the name with its minus signs escaped, as the page sets it in bold
    for (char c : row.name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".TP\n\\fB" + roffName + "\\fR"), std::string::npos) << row.name;
  }
  // A value and a "needs" rule, as a reader of the page sees them.
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-autoplay\\-levels\\fR \\fIN\\fR\nwith \\-\\-autoplay: play N levels, then quit. Needs \\-\\-autoplay.\n"),
            std::string::npos);
  EXPECT_EQ(page.rfind(".TH FACET 6 \"2027-01-02\" \"facet ", 0), 0u);
  // Every line of the page is text or a known request; none starts with an unescaped control.
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '.') continue;
    const std::string request = line.substr(0, line.find(' '));
    EXPECT_TRUE(request == ".TH" || request == ".nh" || request == ".SH" || request == ".TP" || request == ".B" || request == ".I") << line;
  }
}

TEST(LaunchOptionTable, HelpAndVersionStopTheRead) {
  const struct {
    std::vector<std::string> args;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--headless", "--help"}, true, false},
      {{"--version"}, false, true},
      {{"--headless"}, false, false},
  };
  for (const auto& c : cases) {
    const facet::ParseResult r = facet::ParseLaunchOptions(c.args);
    EXPECT_EQ(r.error, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.help, c.help) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.version, c.version) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(facet::LaunchVersionLine().rfind("facet ", 0), 0u);
}

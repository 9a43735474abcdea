#include "run/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rollcall {
namespace {

TEST(UsageTest, VersionInGnuForm) {
  EXPECT_EQ(UsageRequest({"--version"}),
            "rollcall " ROLLCALL_VERSION
            "\n"
            "Copyright (C) 2026 the ROLLCALL developers\n"
            "License MIT: <https://opensource.org/licenses/MIT>\n"
            "This is free software: you are free to change and redistribute "
            "it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// The usage goes to an 80-column console, names the export and ends by
// naming the manual.
TEST(UsageTest, HelpFitsTheConsoleAndEndsWithTheManual) {
  std::optional<std::string> help = UsageRequest({"--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(UsageRequest({"-h"}), help);
  EXPECT_EQ(UsageRequest({"/?"}), help);
  const std::string ending = "\nman rollcall\n";
  ASSERT_GE(help->size(), ending.size());
  EXPECT_EQ(help->substr(help->size() - ending.size()), ending);
  // The other program of the package, which a user of this one may want.
  EXPECT_NE(help->find("\nrollcall-export "), std::string::npos);
  std::istringstream lines(*help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
  }
}

}  // namespace
}  // namespace rollcall

// The whole report of the sample board (examples/board), byte for byte
// against the committed copies in tests/golden/. After a change meant to
// alter the report, `make golden` writes them again from the built program;
// review the difference before committing it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "board/board_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;

const fs::path kSourceRoot =
    fs::path(__FILE__).parent_path().parent_path().parent_path();

// Where two reports first differ, as the line of each that holds it.
std::string FirstDifference(const std::string& expected,
                            const std::string& actual) {
  auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(),
                              actual.end());
  std::size_t at = static_cast<std::size_t>(e - expected.begin());
  std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  auto line = [lineStart](const std::string& text) {
    return ::testing::PrintToString(
        text.substr(lineStart, text.find('\n', lineStart) - lineStart));
  };
  return "first difference at byte " + std::to_string(at) +
         "\n  expected line: " + line(expected) +
         "\n  actual line:   " + line(actual);
}

TEST(GoldenReportTest, SampleBoardReportIsTheCommittedOne) {
  struct Case {
    const char* golden;
    const char* charset;  // nullptr: the setting left out
  } cases[] = {{"USERS.LST", nullptr}, {"USERS-UTF8.LST", "UTF-8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string expected =
        board::ReadFile(kSourceRoot / "tests" / "golden" / c.golden);
    ASSERT_FALSE(expected.empty());
    ScopedTempDir dir;
    fs::copy(kSourceRoot / "examples" / "board", dir.path(),
             fs::copy_options::recursive);
    ProcessOptions options;
    options.workingDirectory = dir.path();
    // The default run must not take a setting from the shell the tests
    // run in.
    ::unsetenv("ROLLCALL_CHARSET");
    if (c.charset) options.environment = {{"ROLLCALL_CHARSET", c.charset}};
    ProcessResult result =
        RunProcess(ROLLCALL_BINARY, {"/F:USERS.LST"}, options);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    std::string actual = board::ReadFile(dir / "USERS.LST");
    EXPECT_TRUE(actual == expected)
        << FirstDifference(expected, actual) << "\n(" << actual.size()
        << " bytes against " << expected.size()
        << "; make golden writes the reports again)";
  }
}

}  // namespace
}  // namespace rollcall

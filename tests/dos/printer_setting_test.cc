/*
 * Checks how two optional printer settings are read: where the printer is, and its timeout. In
 * both, a value that is not set gives a default, while an empty one does not: it means no printer
 * in the first and an error in the second.
 */
#include "dos/printer_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fixed_environment.h"

namespace rollcall {
namespace {

using testing::ErrorOf;

TEST(PrinterSettingTest, APathACommandOrNoPrinter) {
  using Kind = PrinterSetting::Kind;
  struct Case {
    std::optional<std::string> value;
    Kind kind;
    const char* text;
  } cases[] = {
      {std::nullopt, Kind::kPath, "/dev/lp0"},
      {"/dev/usb/lp1", Kind::kPath, "/dev/usb/lp1"},
      {"printer.out", Kind::kPath, "printer.out"},
      {"|lpr -l", Kind::kCommand, "lpr -l"},
      {"| lpr", Kind::kCommand, " lpr"},
      {"", Kind::kNone, ""},
      {"|", Kind::kNone, ""},
      {"|  ", Kind::kNone, ""},
  };
  // Only the bar is taken off a command, so "| lpr" keeps its blank; a command of nothing but
  // blanks counts as no printer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(not set)"));
    const PrinterSetting setting = ParsePrinterSetting(c.value);
    EXPECT_EQ(setting.kind, c.kind);
    EXPECT_EQ(setting.text, c.text);
  }
}

TEST(PrinterSettingTest, TimeoutInWholeSecondsElseAnError) {
  struct Case {
    std::optional<std::string> value;
    long long milliseconds;  // 0: refused
  } cases[] = {
      {std::nullopt, 30000},
      {"1", 1000},
      {"120", 120000},
      {"86400", 86400000},
      {"007", 7000},
      {"2.5", 0},
      {"0", 0},
      {"-1", 0},
      {"+5", 0},
      {"", 0},
      {"abc", 0},
      {"5s", 0},
      {" 5", 0},
      {"5 ", 0},
      {"1e3", 0},
      {"nan", 0},
      {"86401", 0},
      {"99999999999999999999", 0},
  };
  // Accepted are plain digits from 1 to 86400, with leading zeros allowed: "007" gives 7000 ms.
  // The twenty-digit row must be refused, not wrapped into range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(not set)"));
    // Zero can mark a refusal because the shortest accepted timeout is 1000 ms.
    if (c.milliseconds == 0) {
      EXPECT_EQ(ErrorOf([&] { ParsePrinterTimeout(c.value); }),
                kBadPrinterTimeout);
    } else {
      EXPECT_EQ(ParsePrinterTimeout(c.value).count(), c.milliseconds);
    }
  }
}

}  // namespace
}  // namespace rollcall

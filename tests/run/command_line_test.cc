/*
 * Table-driven checks of how an argument list becomes one upper-cased text and how options are
 * then looked up in such a text. The two halves are tested apart: the second test hands ready
 * upper-case text straight to the lookups. An option is found wherever its letters stand, even
 * inside a word.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace rollcall {
namespace {

TEST(CommandLineTextTest, JoinsDropsLeadingSpacesAndUpperCasesLettersOnly) {
  // Arguments are joined by a space, and the text stops at a carriage return or a NUL. The NUL
  // case passes its length, 9, because a plain literal would already end at that byte.
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"/f:out.txt", "/p:66"}, "/F:OUT.TXT /P:66"},
      {{"   /P:50   "}, "/P:50   "},
      {{"\t/p:1"}, "\t/P:1"},
      {{"a\xe9z{}"}, "A\xe9Z{}"},
      {{"/p:5\r/f:x"}, "/P:5"},
      {{std::string("/p:5\0/f:x", 9)}, "/P:5"},
      {{"", "/bubble"}, "/BUBBLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommandLineText(c.arguments), c.text);
  }
}

TEST(OptionTest, PresenceAnywhereAndValueUpToSpaceOrSlash) {
  // The first match wins, so "/F:A /F:B" gives A. A space right behind the option leaves the value
  // empty although the option is present.
  struct Case {
    const char* text;
    const char* option;
    bool present;
    const char* value;
  } cases[] = {
      {"/F:OUT.TXT", "/F:", true, "OUT.TXT"},
      {"/F:REPORT.TXT /P:66", "/F:", true, "REPORT.TXT"},
      {"/F:REPORT.TXT /P:66", "/P:", true, "66"},
      {"/P:66/F:X", "/P:", true, "66"},
      {"/P:66/F:X", "/F:", true, "X"},
      {"/F:A/B", "/F:", true, "A"},
      {"/F: REPORT.TXT", "/F:", true, ""},
      {"X /F:", "/F:", true, ""},
      {"/F:A /F:B", "/F:", true, "A"},
      {"/P:6 0", "/P:", true, "6"},
      {"X/P:5", "/P:", true, "5"},
      {"/BUBBLES", "/BUBBLE", true, "S"},
      {"", "/F:", false, ""},
      {"/P66", "/P:", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.option);
    EXPECT_EQ(OptionPresent(c.text, c.option), c.present);
    EXPECT_EQ(OptionValue(c.text, c.option), c.value);
  }
}

}  // namespace
}  // namespace rollcall

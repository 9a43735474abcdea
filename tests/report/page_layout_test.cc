#include "report/page_layout.h"

#include <gtest/gtest.h>

#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

TEST(PageLayoutTest, PageBreakDue) {
  struct Case {
    float pageLength, lineCount;
    bool due;
  } cases[] = {
      {0, 9999, false},     {60, 9999, true},       {60, 54, true},
      {62, 54, false},      {14, 14, true},         {22, 14, false},
      {10007, 9999, false}, {10006.5f, 9999, true}, {-5, 6, true},
      {6.5f, 0, true},      {8, 0, false},          {-0.0f, 9999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pageLength << " " << c.lineCount);
    EXPECT_EQ(PageBreakDue({c.pageLength, c.lineCount, 1}), c.due);
  }
}

TEST(PageLayoutTest, HeaderIsSevenLinesAndStartsTheNextPage) {
  for (bool printer : {false, true}) {
    MemorySink sink;
    PrintChannel channel =
        printer ? PrintChannel::Printer(sink) : PrintChannel::File(sink);
    PageSettings page{60, 9999, 12};
    PrintPageHeader(page, channel);
    channel.flush();
    EXPECT_EQ(
        sink.bytes,
        "\x0c\r\n"
        "ROLLCALL: Corvane Utility Program" +
            std::string(36, ' ') +
            "Page 12\r\n"
            "         A listing of every user of the board, in name order.\r\n"
            "         Last name first; one block of eight lines a user.\r\n"
            "         Written for the sysop of a Corvane bulletin board.\r\n"
            "         Free to copy and to share with other sysops.\r\n"
            " \r\n");
    EXPECT_EQ(page.pageNumber, 13);
    EXPECT_EQ(page.lineCount, 6);
  }
}

}  // namespace
}  // namespace rollcall

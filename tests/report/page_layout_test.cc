/*
 * Checks when a page break is due and what a page header writes. A table pins the break rule, and
 * a literal header pins the text and the change to PageSettings on a printer and a file channel.
 * The header is then written by PrintPageHeader and again through the channel's own calls, each
 * into a fresh memory sink, and the two results are compared.
 */
#include "report/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/credit_lines.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

TEST(PageLayoutTest, PageBreakDue) {
  // The rows fit one rule: a break is due when the length is not zero and lineCount + 8, the lines
  // of one more entry, exceeds it. With 54 lines the sum is 62, so length 60 breaks and 62 does
  // not. A negative length breaks too.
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
    // The header is shorter than a 512-byte block, so a file channel would still be holding it
    // here.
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
    // The count is replaced, not added to: 9999 becomes 6, although seven line ends were written.
    EXPECT_EQ(page.lineCount, 6);
  }
}

// The header written item by item through the channel's own operations.
void PrintHeaderItemByItem(float pageNumber, PrintChannel& channel) {
  channel.printText("\f");
  channel.endLine();
  channel.printText(kPageTitle);
  channel.tabTo(70);
  // No space follows "Page" here; numberText supplies the one before a positive number.
  channel.printText("Page" + PrintChannel::numberText(pageNumber));
  channel.endLine();
  for (std::string_view credit : kCreditLines) {
    channel.printText(credit);
    channel.endLine();
  }
  channel.printText(" ");
  channel.endLine();
}

// On a file the header is laid out whole: the same bytes, delivered in the
// same writes, wherever it starts in the file's block and whatever the
// page number's digits.
TEST(PageLayoutTest, HeaderOnAFileIsTheHeaderItemByItem) {
  struct Written {
    std::string bytes;
    std::vector<std::string> writes;
    int column;
  };
  const auto write = [](bool characterDevice, std::size_t before,
                        float pageNumber, bool itemByItem) {
    MemorySink sink;
    sink.characterDevice = characterDevice;
    PrintChannel channel = PrintChannel::File(sink);
    channel.printText(std::string(before, '-'));  // left open before it
    PageSettings page{60, 9999, pageNumber};
    if (itemByItem) {
      PrintHeaderItemByItem(pageNumber, channel);
    } else {
      PrintPageHeader(page, channel);
      // EXPECT, because ASSERT needs a function returning void. The page number goes unchecked: at
      // 16777216 a float plus 1 stays the same.
      EXPECT_EQ(page.lineCount, 6);
    }
    const int column = channel.column();
    channel.printText("after");
    channel.flush();
    return Written{sink.bytes, sink.writes, column};
  };
  std::vector<std::size_t> starts;
  // Since 7 does not divide 512, the second block's starts (6, 13, ...) fall between those of the
  // first (0, 7, ...).
  for (std::size_t before = 0; before < 2 * 512; before += 7) {
    starts.push_back(before);
  }
  for (float pageNumber :
       {1.0f,        9.0f,      10.0f,      99.0f,      100.0f,
        999.0f,      1000.0f,   9999.0f,    10000.0f,   99999.0f,
        100000.0f,   999999.0f, 1000000.0f, 9999999.0f, 10000000.0f,
        16777216.0f, 1.5f,      0.0f,       -3.0f,      3.4e38f}) {
    for (bool characterDevice : {false, true}) {
      for (std::size_t before : starts) {
        SCOPED_TRACE(::testing::Message()
                     << "page " << pageNumber << ", " << before
                     << " bytes before" << (characterDevice ? ", device" : ""));
        const Written laidOut =
            write(characterDevice, before, pageNumber, false);
        const Written items = write(characterDevice, before, pageNumber, true);
        ASSERT_EQ(laidOut.bytes, items.bytes);
        // Equal bytes could still be split at different places, so the writes are compared as
        // well.
        ASSERT_EQ(laidOut.writes, items.writes);
        ASSERT_EQ(laidOut.column, 0);
      }
    }
  }
}

}  // namespace
}  // namespace rollcall

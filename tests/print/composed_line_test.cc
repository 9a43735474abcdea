/*
 * Compares two ways of printing the same statements: laid out through PrintStatements, or item by
 * item through ItemLine. Each case is a table of Items that State replays on either kind of line,
 * and Write collects what reached a MemorySink. The item-by-item run serves as the expected
 * result, so no output is spelled out here. Bytes, the division into writes and the final column
 * must all agree, on each kind of channel.
 */
#include "print/composed_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

// One item of a statement, given to a composed line or to the channel.
struct Item {
  enum Kind { kText, kLabel, kNumber, kTab } kind;
  std::string text;
  // The number to print for kNumber, or the column for kTab, which may be zero, negative or past
  // the width; unused by the other kinds.
  int value = 0;
};

Item Text(std::string text) { return {Item::kText, std::move(text)}; }
Item Label(std::string text) { return {Item::kLabel, std::move(text)}; }
Item Number(int value) { return {Item::kNumber, "", value}; }
Item Tab(int column) { return {Item::kTab, "", column}; }

enum class Channel { kDiskFile, kCharacterDevice, kPrinter };

PrintChannel Open(Channel kind, MemorySink& sink) {
  // Disk file and character device are both opened with PrintChannel::File; this flag alone tells
  // them apart, so it is set before the channel is made.
  sink.characterDevice = kind == Channel::kCharacterDevice;
  return kind == Channel::kPrinter ? PrintChannel::Printer(sink)
                                   : PrintChannel::File(sink);
}

// One statement's items on a line of either kind.
template <typename Line>
void State(const std::vector<Item>& items, Line& line) {
  // The line type is a template parameter because the two ways hand over different classes; each
  // must offer these same five operations.
  for (const Item& item : items) {
    switch (item.kind) {
      case Item::kText:
        line.text(item.text);
        break;
      case Item::kLabel:
        line.label(item.text);
        break;
      case Item::kNumber:
        line.number(item.value);
        break;
      case Item::kTab:
        line.tabTo(item.value);
        break;
    }
  }
  line.endLine();
}

// The statements written through PrintStatements (laid out whole on a disk
// file), or else through the channel's own operations: the bytes, the
// writes and the column after.
struct Written {
  std::string bytes;
  std::vector<std::string> writes;
  int column;
};

Written Write(Channel kind, const std::vector<std::vector<Item>>& statements,
              bool composed) {
  MemorySink sink;
  PrintChannel channel = Open(kind, sink);
  // Its five characters put the first statement's start past the beginning of the line, so a
  // layout that assumed a fresh line would go wrong.
  channel.printText("open ");  // a statement left open before them
  for (const auto& items : statements) {
    if (composed) {
      // One call for each statement. The lambda is generic because PrintStatements chooses the
      // type of line it passes.
      PrintStatements(channel, true, [&](auto& line) { State(items, line); });
    } else {
      ItemLine line(channel);
      State(items, line);
    }
  }
  const int column = channel.column();
  // Bytes the channel still holds must reach the sink before its contents are copied into the
  // result.
  channel.flush();
  return {sink.bytes, sink.writes, column};
}

TEST(ComposedLineTest, WritesWhatTheChannelsOwnOperationsWrite) {
  // Used twice in one statement, this gives over 600 bytes, so a single line crosses the end of a
  // 512-byte block.
  const std::string longText(300, 'x');
  const struct Case {
    const char* name;
    std::vector<std::vector<Item>> statements;
  } cases[] = {
      {"an entry line",
       {{Tab(2), Label("Phone: "), Text("555-555-0100"), Tab(23),
         Label("Address: "), Text("ANYTOWN, USA"), Tab(62), Label("Password: "),
         Label("********")}}},
      {"numbers at their limits",
       {{Label("a:"), Number(0), Number(-1), Number(INT_MIN), Number(INT_MAX),
         Number(-32768), Tab(24), Number(1234567890)}}},
      {"a tab behind the column starts a new line",
       {{Text(std::string(45, 'n')), Tab(40), Label("Security Level:"),
         Number(20)}}},
      {"tab stops below 1 and past the width",
       {{Tab(0), Label("z"), Tab(-3), Label("y"), Tab(300), Label("w")}}},
      {"control bytes take no column, a carriage return starts again",
       {{Text("ab\rc"), Tab(10), Text(std::string("\0\x1a\f\b", 4)), Tab(20),
         Text("1234567890123456789\r"), Tab(5), Label("end")}}},
      {"texts of every short length",
       {{Text(""), Text("a"), Text("ab"), Text("abc"), Text("abcd"),
         Text("abcdefg"), Text("abcdefgh"), Text("abcdefghijklmno"),
         Text("abcdefghijklmnop"), Text(std::string(31, 'q')),
         Text(std::string(32, 'r')), Text(std::string(33, 's'))}}},
      {"lines longer than any line of the report",
       {{Text(longText), Tab(62), Text(longText), Number(-5), Label("!")},
        {Label("x"), Text(std::string(450, 'z')), Number(3)}}},
      {"numbers after long texts",
       {{Text(std::string(390, 'm')), Number(INT_MIN), Number(7)},
        {Text(std::string(388, 'k')), Number(1), Number(-32768)},
        {Text(std::string(399, 'j')), Number(0), Label("!")}}},
      {"many lines across several blocks",
       std::vector<std::vector<Item>>(
           40, {Tab(2), Label("K Uploaded:"), Number(210), Tab(24),
                Label("K Downloaded:"), Number(987)})},
      {"empty lines", {{}, {Label(" ")}, {}}},
  };
  for (const Case& c : cases) {
    for (Channel kind :
         {Channel::kDiskFile, Channel::kCharacterDevice, Channel::kPrinter}) {
      SCOPED_TRACE(std::string(c.name) + ", channel " +
                   std::to_string(static_cast<int>(kind)));
      // Each run has its own sink and channel, so nothing carries over from one to the other.
      const Written items = Write(kind, c.statements, false);
      const Written composed = Write(kind, c.statements, true);
      EXPECT_EQ(composed.bytes, items.bytes);
      // A disk file still gets 512-byte blocks, a device each statement.
      EXPECT_EQ(composed.writes, items.writes);
      // Equal bytes are not enough: a wrong column would misplace the tab stops of whatever is
      // printed next.
      EXPECT_EQ(composed.column, items.column);
    }
  }
}

}  // namespace
}  // namespace rollcall

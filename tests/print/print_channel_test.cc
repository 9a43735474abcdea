#include "print/print_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "print/composed_line.h"
#include "print/gathering_sink.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

std::string Spaces(int n) { return std::string(n, ' '); }

// An abort marked inside a statement takes effect at the start of the next
// one, on every kind of channel, the composed file lines included; while
// the run is ending, marks are not acted on.
TEST(PrintChannelAbortTest, AnAbortTakesEffectBetweenTwoStatements) {
  struct Reset {
    ~Reset() { ProcessAbortMark().reset(); }
  } reset;
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    MemorySink sink;
    PrintChannel channel = kind == 0   ? PrintChannel::Printer(sink)
                           : kind == 1 ? PrintChannel::File(sink)
                                       : PrintChannel::Console(sink, true);
    channel.printText("one");
    ProcessAbortMark().mark(15);
    channel.printNumber(std::int16_t{2});
    channel.endLine();
    EXPECT_THROW(channel.printText("three"), AbortRequest);
    EXPECT_THROW(channel.endLine(), AbortRequest);
    EXPECT_THROW(channel.moveToColumnOne(), AbortRequest);
    // Statements laid out where a file's block goes on are not taken either.
    EXPECT_THROW(PrintStatements(channel, true,
                                 [](auto& line) {
                                   line.label("four");
                                   line.endLine();
                                 }),
                 AbortRequest);
    channel.flush();
    EXPECT_EQ(sink.bytes, "one 2 \r\n");
    ProcessAbortMark().holdForEnding();
    channel.printText("five");
    channel.endLine();
    channel.flush();
    EXPECT_EQ(sink.bytes, "one 2 \r\nfive\r\n");
    ProcessAbortMark().reset();
  }
}

TEST(PrintChannelTest, NumberItemThatDoesNotFitStartsTheNextPrinterLine) {
  MemorySink sink;
  PrintChannel printer = PrintChannel::Printer(sink);
  printer.printText(std::string(76, 'x'));
  printer.printNumber(std::int16_t{1234});
  EXPECT_EQ(sink.bytes, std::string(76, 'x') + "\r\n 1234 ");
  EXPECT_EQ(printer.column(), 6);
}

TEST(PrintChannelTest, FileLinesNeverBreak) {
  MemorySink sink;
  PrintChannel file = PrintChannel::File(sink);
  file.printText(std::string(300, 'x'));
  file.printNumber(std::int16_t{1234});
  file.flush();
  EXPECT_EQ(sink.bytes, std::string(300, 'x') + " 1234 ");
  EXPECT_EQ(file.column(), 306);
}

TEST(PrintChannelTest, PrinterEndsAFullLineAtOnce) {
  // Items starting at column 71 (0-based): 8 stay, 9 fill the line so the
  // closing line end makes an empty line, 10 move to the next line.
  struct Case {
    int length;
    std::string expected;
  } cases[] = {
      {8, std::string(71, '-') + std::string(8, 'm') + "\r\n"},
      {9, std::string(71, '-') + std::string(9, 'm') + "\r\n\r\n"},
      {10, std::string(71, '-') + "\r\n" + std::string(10, 'm') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    MemorySink sink;
    PrintChannel printer = PrintChannel::Printer(sink);
    printer.printText(std::string(71, '-'));
    printer.printText(std::string(c.length, 'm'));
    printer.endLine();
    EXPECT_EQ(sink.bytes, c.expected);
    EXPECT_EQ(printer.column(), 0);
  }
}

TEST(PrintChannelTest, PrinterBreaksLongTextEveryEightyColumns) {
  MemorySink sink;
  PrintChannel printer = PrintChannel::Printer(sink);
  printer.printText(std::string(170, 'y'));
  EXPECT_EQ(sink.bytes, std::string(80, 'y') + "\r\n" + std::string(80, 'y') +
                            "\r\n" + std::string(10, 'y'));
  EXPECT_EQ(printer.column(), 10);
}

TEST(PrintChannelTest, PrinterControlBytes) {
  MemorySink sink;
  PrintChannel printer = PrintChannel::Printer(sink);
  printer.printText("ab\b\b\bc");  // backspace never below 0
  EXPECT_EQ(printer.column(), 1);
  printer.printText("d\re");  // a carriage return reaches it with a line feed
  EXPECT_EQ(printer.column(), 1);
  printer.printText(std::string("\x01\x0c\n\0", 4));
  EXPECT_EQ(printer.column(), 1);
  EXPECT_EQ(sink.bytes, std::string("ab\b\b\bcd\r\ne\x01\x0c\n\0", 14));
}

TEST(PrintChannelTest, TabStops) {
  struct Case {
    PrintChannel::Kind kind;
    int column;
    int n;
    std::string expected;
  } cases[] = {
      {PrintChannel::Kind::kPrinter, 41, 40, "\r\n" + Spaces(39)},
      {PrintChannel::Kind::kPrinter, 33, 70, Spaces(36)},
      {PrintChannel::Kind::kPrinter, 0, 2, Spaces(1)},
      {PrintChannel::Kind::kPrinter, 5, 6, ""},
      {PrintChannel::Kind::kPrinter, 5, 0, "\r\n"},
      {PrintChannel::Kind::kPrinter, 0, 85, Spaces(4)},
      {PrintChannel::Kind::kFile, 41, 40, "\r\n" + Spaces(39)},
      {PrintChannel::Kind::kFile, 0, 300, Spaces(44)},
      {PrintChannel::Kind::kConsole, 79, 81, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    MemorySink sink;
    PrintChannel channel = c.kind == PrintChannel::Kind::kPrinter
                               ? PrintChannel::Printer(sink)
                           : c.kind == PrintChannel::Kind::kFile
                               ? PrintChannel::File(sink)
                               : PrintChannel::Console(sink, false);
    channel.printText(std::string(c.column, '.'));
    channel.flush();
    sink.bytes.clear();
    channel.tabTo(c.n);
    channel.flush();
    EXPECT_EQ(sink.bytes, c.expected);
  }
}

TEST(PrintChannelTest, EmptyItemWritesNothingEvenAtTheEndOfALine) {
  MemorySink sink;
  PrintChannel console = PrintChannel::Console(sink, false);
  console.printText(std::string(80, 'z'));
  console.printText("");
  console.endStatement();
  EXPECT_EQ(sink.bytes, std::string(80, 'z'));
  EXPECT_EQ(console.column(), 80);
}

TEST(PrintChannelTest, ConsoleLineOfEightyEndsWithOneLineEnd) {
  MemorySink sink;
  PrintChannel console = PrintChannel::Console(sink, false);
  console.printText(std::string(80, 'z'));
  console.endLine();
  console.printText(std::string(81, 'w'));
  console.endStatement();
  EXPECT_EQ(sink.bytes,
            std::string(80, 'z') + "\r\n" + std::string(80, 'w') + "\r\nw");
}

// The console keeps printable items no longer than a line at once, after
// the fit rule; the edges of that path: items that fill the line exactly,
// one byte more, a whole line, longer than a line, a control byte.
TEST(PrintChannelTest, ConsoleItemsAtTheEdgeOfTheLine) {
  const std::string x79(79, 'x');
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::string bytes;
    int column;
  } cases[] = {
      {"fills the line", x79, "y", x79 + "y", 80},
      {"one byte over", x79, "yy", x79 + "\r\nyy", 2},
      {"a whole line after text", "a", std::string(80, 'y'),
       "a\r\n" + std::string(80, 'y'), 80},
      {"longer than a line", "", std::string(81, 'y'),
       std::string(80, 'y') + "\r\ny", 1},
      {"a return inside", x79, "y\rzz", x79 + "\r\ny\rzz", 2},
      {"a control byte that takes no column", "ab",
       "c\x01"
       "d",
       "abc\x01"
       "d",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySink sink;
    PrintChannel console = PrintChannel::Console(sink, false);
    console.printText(c.first);
    console.printText(c.second);
    console.endStatement();
    EXPECT_EQ(sink.bytes, c.bytes);
    EXPECT_EQ(console.column(), c.column);
  }
}

// A number item on the console follows the same fit rule, spelled in place.
TEST(PrintChannelTest, ConsoleNumberAtTheEdgeOfTheLine) {
  struct Case {
    int before;
    std::int32_t value;
    std::string bytes;
  } cases[] = {
      {73, 12345, std::string(73, 'x') + " 12345 "},
      {74, 12345, std::string(74, 'x') + "\r\n 12345 "},
      {0, -2147483647 - 1, "-2147483648 "},
      {79, 0, std::string(79, 'x') + "\r\n 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    MemorySink sink;
    PrintChannel console = PrintChannel::Console(sink, false);
    console.printText(std::string(c.before, 'x'));
    console.printNumber(c.value);
    console.endStatement();
    EXPECT_EQ(sink.bytes, c.bytes);
  }
}

// A statement longer than the pending room still reaches the sink whole,
// in one write.
TEST(PrintChannelTest, LongConsoleStatementGoesOutInOneWrite) {
  MemorySink sink;
  PrintChannel console = PrintChannel::Console(sink, false);
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    console.printText("Reading Record");
    console.printNumber(i);
    if (i > 0 && i % 4 == 0) expected += "\r\n";
    expected += "Reading Record " + std::to_string(i) + " ";
  }
  console.endStatement();
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_EQ(sink.writes.size(), 1u);
}

TEST(PrintChannelTest, FormFeedLine) {
  MemorySink sink;
  PrintChannel file = PrintChannel::File(sink);
  file.printText("\f");
  file.endLine();
  file.flush();
  EXPECT_EQ(sink.bytes, "\x0c\r\n");
  EXPECT_EQ(file.column(), 0);
}

TEST(PrintChannelTest, MoveToColumnOneRedrawsOnlyOnATerminal) {
  MemorySink terminalSink, redirectedSink;
  PrintChannel terminal = PrintChannel::Console(terminalSink, true);
  PrintChannel redirected = PrintChannel::Console(redirectedSink, false);
  for (PrintChannel* console : {&terminal, &redirected}) {
    for (int i = 1; i <= 6; ++i) {
      console->moveToColumnOne();
      console->printText("Reading Record");
      console->printNumber(static_cast<float>(i));
      console->endStatement();
    }
  }
  std::string redraws;
  for (int i = 1; i <= 6; ++i) {
    redraws += "\rReading Record " + std::to_string(i) + " ";
  }
  EXPECT_EQ(terminalSink.bytes, redraws);
  // Each statement reaches the console's sink in one write.
  EXPECT_EQ(terminalSink.writes.size(), 6u);
  EXPECT_EQ(terminal.column(), 17);
  // Redirected: the redraws follow one another, broken by the fit rule.
  EXPECT_EQ(redirectedSink.bytes,
            "Reading Record 1 Reading Record 2 Reading Record 3 "
            "Reading Record 4 \r\nReading Record 5 Reading Record 6 ");
}

TEST(PrintChannelTest, FileColumnCountsPrintableBytesAfterTheLastReturn) {
  // Each text follows four dots on the line.
  struct Case {
    std::string text;
    int column;
  } cases[] = {
      {"abc", 7},
      {std::string(20, 'x'), 24},
      {"ab\rcd", 2},
      {std::string(12, 'x') + "\r" + std::string(7, 'y'), 7},
      {std::string(10, 'x') + "\x01\x0c\n" + std::string(9, 'y'), 23},
      {std::string("\0\0\0\0\0\0\0\0\0", 9), 4},
      {"\xe9\xff\x80\xa0\x20\x7f\x1f\x19\xc0", 11},
      {std::string(16, 'x') + "\r", 0},
      {std::string(8, 'x') + "\rz", 1},
      {std::string(8, 'x') + "\xe9\xff", 14},
      {std::string(9, 'x') + "\x1f", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    MemorySink sink;
    PrintChannel file = PrintChannel::File(sink);
    file.printText("....");
    file.printText(c.text);
    EXPECT_EQ(file.column(), c.column);
    file.flush();
    EXPECT_EQ(sink.bytes, "...." + c.text);
  }
}

TEST(PrintChannelTest, FileIsWrittenInBlocksOf512) {
  MemorySink sink;
  PrintChannel file = PrintChannel::File(sink);
  file.printText(std::string(1100, 'a'));
  file.endLine();
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[0], std::string(512, 'a'));
  EXPECT_EQ(sink.writes[1], std::string(512, 'a'));
  file.flush();
  EXPECT_EQ(sink.bytes.size(), 1102u);
}

// The block's start walks along the channel's room and the bytes behind it
// go back to the front now and then: runs laid out behind the block, of
// every size up to the room's, and items copied in, still leave the file in
// blocks of 512, in order. A write that fails, wherever the block stands,
// loses that block and what lay behind it, and the next block starts
// afresh.
TEST(PrintChannelTest, FileBlocksWhereverTheBlockStands) {
  struct FailingSink : MemorySink {
    void write(std::string_view data) override {
      if (calls++ == failAt) throw RunError("Disk full");
      MemorySink::write(data);
    }
    int failAt = -1;
    int calls = 0;
  };
  for (int failAt : {-1, 0, 3, 6, 7, 8, 9, 15, 16, 17, 40, 41}) {
    SCOPED_TRACE(failAt);
    FailingSink sink;
    sink.failAt = failAt;
    PrintChannel file = PrintChannel::File(sink);
    std::string expected;
    std::string held;  // in the channel, not yet written
    int writes = 0;
    for (std::size_t i = 0; i < 300; ++i) {
      const char fill = static_cast<char>('a' + i % 26);
      std::string bytes;
      try {
        if (i % 3 == 2) {
          bytes = std::string(i % 7 * 90 + 1, fill) + "\r\n\r\n";
          file.printText(std::string_view(bytes).substr(0, bytes.size() - 2));
          file.endLine();
        } else {
          const std::size_t size = i * 389 % PrintChannel::kLaidOutSize + 1;
          bytes = std::string(size - 1, fill) + "\n";
          char* room = file.reserve();
          bytes.copy(room, bytes.size());
          file.commit(room + bytes.size(), 0);
        }
      } catch (const RunError&) {
      }
      held += bytes;
      while (held.size() >= 512) {
        if (writes++ == failAt) {
          held.clear();
          break;
        }
        expected += held.substr(0, 512);
        held.erase(0, 512);
      }
      ASSERT_EQ(sink.bytes, expected) << i;
    }
    for (const std::string& write : sink.writes) {
      EXPECT_EQ(write.size(), 512u);
    }
    file.flush();
    EXPECT_EQ(sink.bytes, expected + held);
  }
}

// Bytes laid out past the room a file reserves have overwritten what lies
// behind the channel's block: the program stops rather than write them.
TEST(PrintChannelDeathTest, ACommitPastTheReservedRoomStopsTheProgram) {
  MemorySink sink;
  PrintChannel file = PrintChannel::File(sink);
  char* room = file.reserve();
  std::fill_n(room, PrintChannel::kLaidOutSize, 'x');
  file.commit(room + PrintChannel::kLaidOutSize, 0);
  EXPECT_EQ(sink.writes.size(), 2u);
  room = file.reserve();
  EXPECT_DEATH(file.commit(room + PrintChannel::kLaidOutSize + 1, 0), "");
}

TEST(PrintChannelTest, CharacterDeviceFileGetsEveryStatementAtItsEnd) {
  MemorySink sink;
  sink.characterDevice = true;
  PrintChannel file = PrintChannel::File(sink);
  file.printText("abc");
  EXPECT_EQ(sink.bytes, "");
  file.endLine();
  EXPECT_EQ(sink.bytes, "abc\r\n");
}

TEST(PrintChannelTest, PrinterReceivesEveryItemAsItIsWritten) {
  MemorySink sink;
  PrintChannel printer = PrintChannel::Printer(sink);
  printer.printText("Page");
  printer.tabTo(10);
  printer.printNumber(1.0f);
  printer.endLine();
  ASSERT_EQ(sink.writes.size(), 4u);
  EXPECT_EQ(sink.bytes, "Page      1 \r\n");
}

// Console lines gathered before a report block go out before it; a console
// that holds nothing is not asked to flush before each block, one whose
// output may gather is.
TEST(PrintChannelTest, ReportBlocksFlushTheConsoleOnlyWhenItHoldsBytes) {
  struct LoggedSink : MemorySink {
    LoggedSink(std::string& shared, bool mayGather) : log(shared) {
      mayHoldGathered_ = mayGather;
    }
    void write(std::string_view data) override {
      log.append(data);
      MemorySink::write(data);
    }
    void flush() override { ++flushes; }
    std::string& log;
    int flushes = 0;
  };
  for (const bool outputFlushes : {false, true}) {
    SCOPED_TRACE(outputFlushes);
    std::string log;
    LoggedSink output(log, outputFlushes);
    GatheringSink console(output, GatheringSink::Delivery::kWhenFull);
    LoggedSink disk(log, true);
    PrintChannel report = PrintChannel::File(disk);
    report.deliverAfter(console);
    const auto printTwoBlocks = [&report] {
      for (int i = 0; i < 4; ++i) {
        report.printText(std::string(254, 'r'));
        report.endLine();
      }
    };
    printTwoBlocks();
    EXPECT_EQ(output.flushes, outputFlushes ? 2 : 0);
    console.write("C\r\n");
    printTwoBlocks();
    EXPECT_EQ(output.flushes, outputFlushes ? 4 : 1);
    std::string twoBlocks;
    for (int i = 0; i < 4; ++i) twoBlocks += std::string(254, 'r') + "\r\n";
    EXPECT_EQ(log, twoBlocks + "C\r\n" + twoBlocks);
  }
}

}  // namespace
}  // namespace rollcall

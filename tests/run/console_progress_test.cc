/*
 * Checks what ConsoleProgress puts on the console while the name index is built and while it is
 * sorted. BuildNameIndex and StepBackSort drive it in some tests and direct recordRead calls in
 * others, and the output lands in a MemorySink through a PrintChannel that acts as a terminal or
 * as redirected output. Pending aborts are tested through the process-wide mark, which the fixture
 * clears after each test.
 */
#include "run/console_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "sort/step_back_sort.h"
#include "support/memory_file_system.h"
#include "support/memory_sink.h"
#include "userdata/index_builder.h"

namespace rollcall {
namespace {

using board::RecordBuilder;
using testing::MemorySink;

class ConsoleProgressTest : public ::testing::Test {
 protected:
  // Runs even when an assertion ends a test early, so a mark set there can't abort the next test.
  void TearDown() override { ProcessAbortMark().reset(); }

  // The index pass over `records` users with its counter on the console.
  void buildIndex(int records, bool smartTerminal) {
    // The file system and the channel are new on each call, so the column starts afresh, but
    // `sink` and `index` belong to the fixture. Output accumulates unless the caller clears the
    // sink.
    testing::MemoryFileSystem fs;
    fs.files["pxusers.dat"] =
        board::UserFile(std::vector<RecordBuilder>(records));
    PrintChannel console = PrintChannel::Console(sink, smartTerminal);
    ConsoleProgress progress(console);
    UserFile file = UserFile::Open(fs, "");
    BuildNameIndex(file, index, buffer, progress);
  }

  MemorySink sink;
  NameIndex index;
  UserRecord buffer;
};

// "Reading Record 1 " takes 17 columns, so four counters fill 68. The 14 characters of the next
// "Reading Record" would reach 82, past 80, and the redirected line breaks there. On a terminal a
// carriage return precedes each counter instead. The opening line end appears even with no
// records.
TEST_F(ConsoleProgressTest, CounterIsRedrawnInPlaceOnlyOnATerminal) {
  struct Case {
    bool smartTerminal;
    int records;
    std::string console;
  } cases[] = {
      {false, 0, "\r\n"},
      {false, 1, "\r\nReading Record 1 "},
      // Redirected: the redraws follow one another and the fit rule breaks
      // the line at 80 columns.
      {false, 12,
       "\r\nReading Record 1 Reading Record 2 Reading Record 3 Reading Record "
       "4 \r\nReading Record 5 Reading Record 6 Reading Record 7 Reading "
       "Record 8 \r\nReading Record 9 Reading Record 10 Reading Record 11 "
       "Reading Record 12 "},
      {true, 0, "\r\n"},
      {true, 3,
       "\r\n\rReading Record 1 \rReading Record 2 \rReading Record 3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smart " << c.smartTerminal << ", "
                                      << c.records << " records");
    sink.bytes.clear();
    buildIndex(c.records, c.smartTerminal);
    EXPECT_EQ(sink.bytes, c.console);
    // The same index serves each case, so this also shows that a pass starts its count over: the
    // case with 0 records follows one with 12.
    EXPECT_EQ(index.entryCount, c.records);
  }
}

TEST_F(ConsoleProgressTest, TheLastCounterOfAFullBoardStaysOnTheScreen) {
  buildIndex(10000, true);
  EXPECT_TRUE(sink.bytes.ends_with("\rReading Record 10000 "));
}

// Seven digits are still written in full. From eight on, the number is rounded to seven
// significant digits: 12345678 becomes 1.234568E+07, and 10000000 loses its zeros to become 1E+07.
TEST_F(ConsoleProgressTest, CountersPastSevenDigitsTakeTheExponentForm) {
  PrintChannel console = PrintChannel::Console(sink, true);
  ConsoleProgress progress(console);
  for (const std::int32_t record : {9999999, 10000000, 12345678}) {
    progress.recordRead(record);
  }
  EXPECT_EQ(sink.bytes,
            "\rReading Record 9999999 \rReading Record 1E+07 "
            "\rReading Record 1.234568E+07 ");
}

// The counter's statement as its items write it, one by one.
void CounterByItems(PrintChannel& console, std::int32_t recordNumber) {
  console.moveToColumnOne();
  console.printText("Reading Record");
  console.printNumber(recordNumber);
  console.endStatement();
}

// The reference channel and the tested one receive the same numbers, and must agree on columns,
// bytes and the division into writes.
TEST_F(ConsoleProgressTest, CounterGivesTheBytesAndWritesOfItsItems) {
  // Runs over every step to one digit more, from every column a line can
  // be left at, and jumps that spell the number afresh.
  struct Case {
    std::int32_t first;
    std::int32_t last;
  } cases[] = {
      {1, 130},          {995, 1005},        {9990, 10010}, {99995, 100005},
      {999995, 1000005}, {9999990, 9999999}, {42, 42},      {7, 7}};
  for (bool smartTerminal : {false, true}) {
    // The starting column decides where redirected output breaks its line, so each one from an
    // empty to a full line of 80 is tried.
    for (int startColumn = 0; startColumn <= 80; ++startColumn) {
      SCOPED_TRACE(::testing::Message()
                   << "smart " << smartTerminal << ", column " << startColumn);
      MemorySink expected;
      MemorySink shown;
      PrintChannel byItems = PrintChannel::Console(expected, smartTerminal);
      PrintChannel counted = PrintChannel::Console(shown, smartTerminal);
      for (PrintChannel* channel : {&byItems, &counted}) {
        channel->printText(std::string(startColumn, '.'));
        channel->endStatement();
      }
      ConsoleProgress progress(counted);
      // The ranges run on the same channels without a restart. Going from 130 to 995, or from
      // 9999999 back to 42, is therefore a jump and not a step of one.
      for (const auto& c : cases) {
        for (std::int32_t n = c.first; n <= c.last; ++n) {
          CounterByItems(byItems, n);
          progress.recordRead(n);
          // Compared after each counter, so that a difference stops the run at the number that
          // caused it.
          ASSERT_EQ(counted.column(), byItems.column()) << n;
        }
      }
      EXPECT_EQ(shown.bytes, expected.bytes);
      EXPECT_EQ(shown.writes, expected.writes);
    }
  }
}

TEST_F(ConsoleProgressTest, APendingAbortComesBeforeTheCounter) {
  PrintChannel console = PrintChannel::Console(sink, true);
  ConsoleProgress progress(console);
  progress.recordRead(1);
  ProcessAbortMark().mark(2);
  // The exception has to come before the first byte of the counter, carriage return included, so
  // the sink still ends with record 1.
  EXPECT_THROW(progress.recordRead(2), AbortRequest);
  EXPECT_EQ(sink.bytes, "\rReading Record 1 ");
}

TEST_F(ConsoleProgressTest, LeavesThePassLineOpenOnTheConsole) {
  for (const char* keys : {"", "A", "CBA"}) {
    SCOPED_TRACE(keys);
    MemorySink output;
    PrintChannel redirected = PrintChannel::Console(output, false);
    ConsoleProgress progress(redirected);
    index.clear();
    index.entryCount = static_cast<std::int32_t>(std::string(keys).size());
    for (int i = 1; i <= index.entryCount; ++i) {
      // Index entries count from 1 and the characters of `keys` from 0. "CBA" gives the sort
      // entries in reverse order.
      index.setEntry(i, std::string(1, keys[i - 1]), static_cast<float>(i));
    }
    StepBackSort(index, progress);
    // One pass line appears whether there is nothing to sort or three entries to reverse. No line
    // end follows: "Sort Pass Number" and " 1 " leave the line open after 16 + 3 = 19 columns.
    EXPECT_EQ(output.bytes, "Sort Pass Number 1 ");
    EXPECT_EQ(redirected.column(), 19);
  }
}

TEST_F(ConsoleProgressTest, StartsThePassLineAtColumnOneOnATerminal) {
  PrintChannel terminal = PrintChannel::Console(sink, true);
  ConsoleProgress progress(terminal);
  // Leaves the line open after 21 columns. The carriage return must set the channel's column back
  // as well, or it would be 40 afterwards instead of 19.
  terminal.printText("Sort of file begining");
  StepBackSort(index, progress);
  EXPECT_EQ(sink.bytes, "Sort of file begining\rSort Pass Number 1 ");
  EXPECT_EQ(terminal.column(), 19);
}

// The pass line is a print statement of its own: a pending abort ends the
// sort before it, like before every other.
TEST_F(ConsoleProgressTest, APendingAbortComesBeforeThePassLine) {
  PrintChannel console = PrintChannel::Console(sink, false);
  ConsoleProgress progress(console);
  ProcessAbortMark().mark(2);
  // The request also has to pass through StepBackSort to its caller, not just stop the printing.
  EXPECT_THROW(StepBackSort(index, progress), AbortRequest);
  EXPECT_EQ(sink.bytes, "");
}

}  // namespace
}  // namespace rollcall

#include "print/gathering_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;
using Delivery = GatheringSink::Delivery;
using End = ByteSink::StatementEnd;
using Time = std::chrono::steady_clock::time_point;

// A clock that moves only when the test moves it.
struct FakeClock {
  Time now{std::chrono::seconds(100)};
  GatheringSink::Clock clock() {
    return [this] { return now; };
  }
};

TEST(GatheringSinkTest, RedirectedOutputGoesOutInWritesOfAFewKB) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  std::string all;
  for (int i = 1; i <= 1000; ++i) {
    const std::string statement = "Reading Record " + std::to_string(i) + " ";
    gathered.write(statement);
    gathered.endStatement(i % 2 == 0 ? End::kLineEnded : End::kLineOpen);
    all += statement;
  }
  // Statement ends deliver nothing; a full buffer does.
  ASSERT_FALSE(sink.writes.empty());
  for (const std::string& write : sink.writes) {
    EXPECT_LE(write.size(), GatheringSink::kCapacity);
    EXPECT_GT(write.size(), GatheringSink::kCapacity - 25);
  }
  EXPECT_LT(sink.bytes.size(), all.size());
  gathered.flush();
  EXPECT_EQ(sink.bytes, all);
  gathered.flush();
  EXPECT_EQ(sink.bytes, all);
}

TEST(GatheringSinkTest, WritesOfEverySmallSizeKeepTheirBytes) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  std::string all;
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
      bytes += static_cast<char>('A' + (size + i) % 26);
    }
    gathered.write(bytes);
    all += bytes;
  }
  gathered.flush();
  EXPECT_EQ(sink.bytes, all);
}

TEST(GatheringSinkTest, TerminalGetsEachEndedLineAtOnceInOneWrite) {
  MemorySink sink;
  FakeClock time;
  GatheringSink gathered(sink, Delivery::kByTime, time.clock());
  for (int i = 1; i <= 3; ++i) {
    gathered.write("Total Entries:");
    gathered.write(" " + std::to_string(i) + " ");
    gathered.write("\r\n");
    EXPECT_EQ(sink.writes.size(), static_cast<std::size_t>(i - 1));
    // The clock stands still: a line that ends goes out all the same.
    gathered.endStatement(End::kLineEnded);
  }
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"Total Entries: 1 \r\n",
                                                   "Total Entries: 2 \r\n",
                                                   "Total Entries: 3 \r\n"}));
}

TEST(GatheringSinkTest, TerminalGetsTheCounterOncePerScreenFrame) {
  MemorySink sink;
  FakeClock time;
  GatheringSink gathered(sink, Delivery::kByTime, time.clock());
  std::string all;
  std::vector<Time> writtenAt;
  std::size_t writes = 0;
  for (int i = 1; i <= 200; ++i) {
    const std::string statement = "\rReading Record " + std::to_string(i) + " ";
    gathered.write(statement);
    all += statement;
    gathered.endStatement(End::kLineOpen);
    if (sink.writes.size() != writes) {
      writes = sink.writes.size();
      writtenAt.push_back(time.now);
      // Whole statements only, the latest one last.
      EXPECT_TRUE(sink.bytes.ends_with(statement)) << i;
    }
    time.now += std::chrono::milliseconds(1);
  }
  // The first counter at once, then one write a frame: 200 ms, 17 ms apart.
  ASSERT_EQ(writtenAt.size(), 12u);
  for (std::size_t w = 1; w < writtenAt.size(); ++w) {
    EXPECT_GE(writtenAt[w] - writtenAt[w - 1], GatheringSink::kScreenInterval);
    EXPECT_LT(writtenAt[w] - writtenAt[w - 1],
              GatheringSink::kScreenInterval + std::chrono::milliseconds(1));
  }
  // The status line after the counter takes what is left with it.
  gathered.write("Reading Completed\r\n");
  gathered.endStatement(End::kLineEnded);
  EXPECT_EQ(sink.bytes, all + "Reading Completed\r\n");
  EXPECT_TRUE(sink.writes.back().starts_with("\rReading Record "));
}

TEST(GatheringSinkTest, TerminalCounterGoesOutAtAFlush) {
  MemorySink sink;
  FakeClock time;
  GatheringSink gathered(sink, Delivery::kByTime, time.clock());
  gathered.write("\rSort Pass Number 1 ");
  gathered.endStatement(End::kLineOpen);
  gathered.write("\rSort Pass Number 2 ");
  gathered.endStatement(End::kLineOpen);
  EXPECT_EQ(sink.bytes, "\rSort Pass Number 1 ");
  // Before a long stretch without output (the sort, a wait, the end).
  gathered.flush();
  EXPECT_EQ(sink.bytes, "\rSort Pass Number 1 \rSort Pass Number 2 ");
}

TEST(GatheringSinkTest, LargeWriteFollowsWhatWasGatheredInOrder) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  gathered.write("head ");
  const std::string big(3 * GatheringSink::kCapacity, 'x');
  gathered.write(big);
  gathered.write(" tail");
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"head ", big}));
  gathered.close();
  EXPECT_EQ(sink.bytes, "head " + big + " tail");
  EXPECT_TRUE(sink.closed);
}

TEST(GatheringSinkTest, WhatIsGatheredIsNotWrittenTwiceAfterAFailure) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  gathered.write("lost");
  sink.failWith = "Device I/O error";
  EXPECT_THROW(gathered.flush(), RunError);
  sink.failWith.clear();
  gathered.write("next");
  gathered.flush();
  EXPECT_EQ(sink.bytes, "next");
}

// The counter's one-call statement gives the writes of its write and end:
// statements that fit, that fill the buffer, that are longer than it, with
// ended lines among them, on a terminal whose clock moves and redirected.
TEST(GatheringSinkTest, OpenStatementInOneCallWritesAsItsWriteAndEnd) {
  for (const Delivery delivery : {Delivery::kByTime, Delivery::kWhenFull}) {
    SCOPED_TRACE(delivery == Delivery::kByTime ? "terminal" : "redirected");
    MemorySink twoCalls;
    MemorySink oneCall;
    FakeClock time;
    GatheringSink byParts(twoCalls, delivery, time.clock());
    GatheringSink whole(oneCall, delivery, time.clock());
    for (int i = 1; i <= 400; ++i) {
      const std::string statement =
          i % 97 == 0   ? std::string(GatheringSink::kCapacity + i % 3, 'x')
          : i % 41 == 0 ? std::string(GatheringSink::kCapacity / 2 + i, 'y')
                        : "\rReading Record " + std::to_string(i) + " ";
      byParts.write(statement);
      byParts.endStatement(End::kLineOpen);
      whole.writeOpenStatement(statement);
      if (i % 50 == 0) {
        for (GatheringSink* sink : {&byParts, &whole}) {
          sink->write("Sort Pass Number 1 \r\n");
          sink->endStatement(End::kLineEnded);
        }
      }
      ASSERT_EQ(oneCall.writes, twoCalls.writes) << i;
      time.now += std::chrono::milliseconds(3);
    }
  }
}

// A sink whose flush has nothing to do, as standard output's.
class UngatheredSink : public MemorySink {
 public:
  UngatheredSink() { mayHoldGathered_ = false; }
};

TEST(GatheringSinkTest, TellsWhenAFlushHasNothingToDo) {
  UngatheredSink plain;
  GatheringSink gathered(plain, Delivery::kWhenFull);
  EXPECT_FALSE(gathered.mayHoldGathered());
  gathered.write("Reading Record 1 ");
  EXPECT_TRUE(gathered.mayHoldGathered());
  gathered.flush();
  EXPECT_FALSE(gathered.mayHoldGathered());
  // A write that fails leaves nothing gathered, but says so only after the
  // next flush.
  gathered.write("lost");
  plain.failWith = "Device I/O error";
  EXPECT_THROW(gathered.flush(), RunError);
  EXPECT_TRUE(gathered.mayHoldGathered());
  gathered.flush();
  EXPECT_FALSE(gathered.mayHoldGathered());
  // Over a sink that may gather itself, a flush is always worth asking for.
  MemorySink memory;
  GatheringSink overMemory(memory, Delivery::kWhenFull);
  overMemory.flush();
  EXPECT_TRUE(overMemory.mayHoldGathered());
}

}  // namespace
}  // namespace rollcall

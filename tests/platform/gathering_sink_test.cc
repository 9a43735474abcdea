/*
 * Drives a gathering sink over an in-memory one and checks when bytes are passed on, and in how
 * many writes. The two delivery modes differ at a statement's end: one delivers there, the other
 * holds the bytes until the buffer fills or a flush or close asks for them. The tests look at the
 * list of writes for the grouping and at the joined bytes for order, loss and repetition.
 */
#include "platform/gathering_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;
using Delivery = GatheringSink::Delivery;

TEST(GatheringSinkTest, RedirectedOutputGoesOutInWritesOfAFewKB) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  std::string all;
  for (int i = 1; i <= 1000; ++i) {
    const std::string statement = "Reading Record " + std::to_string(i) + " ";
    gathered.write(statement);
    gathered.endStatement();
    all += statement;
  }
  // Statement ends deliver nothing; a full buffer does.
  ASSERT_FALSE(sink.writes.empty());
  // The longest statement, "Reading Record 1000 ", has 20 bytes, so a buffer sent because the next
  // statement did not fit is less than 25 short of full.
  for (const std::string& write : sink.writes) {
    EXPECT_LE(write.size(), GatheringSink::kCapacity);
    EXPECT_GT(write.size(), GatheringSink::kCapacity - 25);
  }
  // The last statements are still held, since nothing has filled the buffer after them; the first
  // flush brings them out and the second finds nothing to send.
  EXPECT_LT(sink.bytes.size(), all.size());
  gathered.flush();
  EXPECT_EQ(sink.bytes, all);
  gathered.flush();
  EXPECT_EQ(sink.bytes, all);
}

TEST(GatheringSinkTest, TerminalGetsEachStatementInOneWrite) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kEveryStatement);
  for (int i = 1; i <= 3; ++i) {
    gathered.write("\r");
    gathered.write("Reading Record");
    gathered.write(" " + std::to_string(i) + " ");
    EXPECT_EQ(sink.writes.size(), static_cast<std::size_t>(i - 1));
    gathered.endStatement();
  }
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"\rReading Record 1 ",
                                                   "\rReading Record 2 ",
                                                   "\rReading Record 3 "}));
}

TEST(GatheringSinkTest, LargeWriteFollowsWhatWasGatheredInOrder) {
  MemorySink sink;
  GatheringSink gathered(sink, Delivery::kWhenFull);
  gathered.write("head ");
  const std::string big(3 * GatheringSink::kCapacity, 'x');
  gathered.write(big);
  gathered.write(" tail");
  // The big write cannot fit, so "head " has to leave first to keep the order; " tail" waits for
  // the close.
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
  // The failed flush drops "lost": were it kept, the next flush would deliver "lostnext".
  EXPECT_THROW(gathered.flush(), RunError);
  sink.failWith.clear();
  gathered.write("next");
  gathered.flush();
  EXPECT_EQ(sink.bytes, "next");
}

}  // namespace
}  // namespace rollcall

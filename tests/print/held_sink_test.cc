/*
 * Checks both ways a HeldSink stops holding: release passes the kept bytes on in order, while
 * discard drops them and keeps later writes from the sink too.
 */
#include "print/held_sink.h"

#include <gtest/gtest.h>

#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

TEST(HeldSinkTest, NothingPassesBeforeTheReleaseAndEverythingInOrderAfter) {
  MemorySink sink;
  HeldSink held(sink);
  held.write("one ");
  held.endStatement(ByteSink::StatementEnd::kLineEnded);
  held.flush();
  // A close while holding does not reach the sink, and the write after it is still kept.
  held.close();
  held.write("two ");
  EXPECT_EQ(sink.bytes, "");
  EXPECT_FALSE(sink.closed);
  EXPECT_TRUE(held.holding());
  held.release();
  EXPECT_FALSE(held.holding());
  held.write("three");
  EXPECT_EQ(sink.bytes, "one two three");
  held.close();
  EXPECT_TRUE(sink.closed);
}

TEST(HeldSinkTest, DiscardedBytesAndEverythingAfterNeverPass) {
  MemorySink sink;
  HeldSink held(sink);
  held.write("board file");
  held.discard();
  held.write(" nor this");
  // Releasing after a discard does not reopen the way.
  held.release();
  held.write(" nor that");
  held.close();
  EXPECT_EQ(sink.bytes, "");
  EXPECT_TRUE(sink.writes.empty());
  EXPECT_FALSE(sink.closed);
}

}  // namespace
}  // namespace rollcall

/*
 * Tests the sink that writes to file descriptor 1, by pointing that descriptor at a pipe and
 * reading the other end. The redirection is undone at the end of a block, before the pipe is read
 * or the signal handling restored.
 */
#include "platform/standard_output_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace rollcall {
namespace {

// Points file descriptor 1 at `fd` for its lifetime.
class ScopedStandardOutput {
 public:
  explicit ScopedStandardOutput(int fd) : saved_(::dup(STDOUT_FILENO)) {
    // Text still buffered in stdout is sent to the old target first, or it would turn up in the
    // pipe.
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
  }
  ~ScopedStandardOutput() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST(StandardOutputSinkTest, WritesReachFileDescriptorOne) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    ScopedStandardOutput redirected(ends[1]);
    StandardOutputSink sink;
    EXPECT_TRUE(sink.writesEachStatementAtOnce());
    sink.write("Reading Record");
    // An empty write must add nothing and not upset the next one.
    sink.write("");
    sink.write("\r\n");
    sink.close();
  }
  ::close(ends[1]);
  char buffer[64];
  const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
  ::close(ends[0]);
  EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "Reading Record\r\n");
}

TEST(StandardOutputSinkTest, AClosedPipeIsDroppedWithoutAnError) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // As the console arms it: SIGPIPE ignored, so the write fails with EPIPE.
  struct sigaction ignore = {}, previous = {};
  // By default SIGPIPE would end the test process before the sink could handle the failed write.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  {
    ScopedStandardOutput redirected(ends[1]);
    StandardOutputSink sink;
    EXPECT_NO_THROW(sink.write("nobody reads this"));
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(ends[1]);
}

}  // namespace
}  // namespace rollcall

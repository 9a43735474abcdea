#include "report/report_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "print/print_line.h"
#include "support/error_of.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using testing::MemoryFileSystem;

// The finished channel: the printer takes each statement as it ends, a disk
// file whole 512-byte blocks and the rest at the close, in code page 437
// and in UTF-8 alike; only the bytes differ.
TEST(ReportChannelTest, OpensTheChannelFinishedForItsTargetAndCharacterSet) {
  const std::string line(100, '\xC4');
  struct Case {
    const char* fileName;
    CharacterSet characterSet;
    std::string character;  // the bytes of one 0xC4
    bool eachStatement;
  } cases[] = {
      {"", CharacterSet::kCodePage437, "\xC4", true},
      {"", CharacterSet::kUtf8, "\u2500", true},
      {"OUT.LST", CharacterSet::kCodePage437, "\xC4", false},
      {"OUT.LST", CharacterSet::kUtf8, "\u2500", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileName) +
                 (c.characterSet == CharacterSet::kUtf8 ? " UTF-8" : " CP437"));
    MemoryFileSystem files;
    ReportChannel report = OpenReportChannel(files, c.fileName, c.characterSet);
    EXPECT_EQ(report.channel.kind(), *c.fileName == '\0'
                                         ? PrintChannel::Kind::kPrinter
                                         : PrintChannel::Kind::kFile);
    for (int i = 0; i < 7; ++i) PrintLine(report.channel, std::string(78, 'x'));
    const auto& sink =
        *files.outputs.at(*c.fileName == '\0' ? "/dev/lp0" : c.fileName);
    // 560 bytes: a printer has had 14 items, a disk file one block.
    if (c.eachStatement) {
      EXPECT_EQ(sink.writes.size(), 14u);
    } else {
      ASSERT_EQ(sink.writes.size(), 1u);
      EXPECT_EQ(sink.writes[0].size(), 512u);
    }
    PrintLine(report.channel, line.substr(0, 10));
    report.close();
    EXPECT_TRUE(sink.closed);
    std::string expected;
    for (int i = 0; i < 7; ++i) expected += std::string(78, 'x') + "\r\n";
    for (int i = 0; i < 10; ++i) expected += c.character;
    expected += "\r\n";
    EXPECT_EQ(sink.bytes, expected);
    if (!c.eachStatement) {
      EXPECT_EQ(sink.writes.size(), 2u);
    }
  }
}

}  // namespace
}  // namespace rollcall

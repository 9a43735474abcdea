// How the two passes over the user file ask for its records ahead.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_builder.h"
#include "run/rollcall_run.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

// Answers every lookup with no value, so the environment of the test process cannot change a run.
const EnvironmentLookup NoSettings = [](std::string_view) {
  return std::optional<std::string>();
};

using Span = std::pair<std::int64_t, std::size_t>;

// Keeps every read-ahead the user file is asked for, each pass apart.
class RecordingFileSystem : public testing::MemoryFileSystem {
 public:
  // Each opening adds one list to passes, so the index pass is passes[0] and the report pass is
  // passes[1]. The returned file forwards lengths and reads to the in-memory one.
  std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) override {
    struct File : RandomAccessFile {
      std::unique_ptr<RandomAccessFile> inner;
      std::vector<Span>* spans;
      std::int64_t length() override { return inner->length(); }
      void readAt(std::int64_t offset, std::span<char> out) override {
        inner->readAt(offset, out);
      }
      void readAhead(std::int64_t offset, std::size_t size) override {
        // Only noted, not passed on: the records themselves still come through readAt.
        spans->emplace_back(offset, size);
      }
    };
    // One list present means that this is the second opening. The bytes are swapped before the
    // base class opens the file, so the report pass sees the changed file while the index was
    // built from the first.
    if (passes.size() == 1 && second) files[std::string(name)] = *second;
    auto file = std::make_unique<File>();
    file->inner = MemoryFileSystem::openUserFile(name);
    file->spans = &passes.emplace_back();
    return file;
  }

  std::vector<std::vector<Span>> passes;
  // When set, the user file's bytes from its second opening on.
  std::optional<std::string> second;
};

std::string Users(int count) {
  return board::UserFile(std::vector<board::RecordBuilder>(
      count, board::RecordBuilder().userName("Ann Lee")));
}

// 500 records make two blocks of 208 and a last one of 84, which is cut to the records left: 208 +
// 208 + 84 = 500. The report pass asks once, for all 157500 bytes.
TEST(ReadAheadTest, IndexPassReadsBlocksReportPassTheWholeFile) {
  RecordingFileSystem files;
  files.files["pxusers.dat"] = Users(500);
  testing::FakeConsole console;
  ASSERT_EQ(RunRollcall({"/F:OUT"}, files, console, NoSettings), 0);
  ASSERT_EQ(files.passes.size(), 2u);
  constexpr std::int64_t kBlock = 208 * 315;
  EXPECT_EQ(files.passes[0],
            (std::vector<Span>{
                {0, kBlock}, {kBlock, kBlock}, {2 * kBlock, 84 * 315}}));
  EXPECT_EQ(files.passes[1], (std::vector<Span>{{0, 500 * 315}}));
}

// The span is the smaller of the five indexed users and the users the file now holds: three after
// shrinking (945 bytes), still five after growing to nine (1575 bytes).
TEST(ReadAheadTest, ReportPassReadsAheadOnlyTheRecordsItPrints) {
  // Five users indexed; the file as the report pass finds it.
  struct Case {
    const char* change;
    int users;
    std::size_t ahead;
  } cases[] = {
      {"shrank", 3, 3 * 315},
      {"grew", 9, 5 * 315},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    RecordingFileSystem files;
    files.files["pxusers.dat"] = Users(5);
    files.second = Users(c.users);
    testing::FakeConsole console;
    ASSERT_EQ(RunRollcall({"/F:OUT"}, files, console, NoSettings), 0);
    ASSERT_EQ(files.passes.size(), 2u);
    EXPECT_EQ(files.passes[1], (std::vector<Span>{{0, c.ahead}}));
  }
  // Nothing to print, nothing read ahead.
  RecordingFileSystem files;
  files.files["pxusers.dat"] = Users(5);
  files.second = "";
  testing::FakeConsole console;
  ASSERT_EQ(RunRollcall({"/F:OUT"}, files, console, NoSettings), 0);
  // The list exists once the file is opened, so at(1) throws if the report pass never opened it,
  // and an empty list means that it opened the file without asking ahead.
  EXPECT_EQ(files.passes.at(1), std::vector<Span>{});
}

}  // namespace
}  // namespace rollcall

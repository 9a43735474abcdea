// The export's pass over the user file, in-process: the order of the rows
// past the listing's limit and a user file that changes under the export.

#include "export/user_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "export/progress_text.h"
#include "platform/run_error.h"
#include "userdata/user_file.h"

namespace rollcall {
namespace {

using board::RecordBuilder;

// A user file in memory that the test may cut or rewrite at any moment.
class ChangingFile : public RandomAccessFile {
 public:
  explicit ChangingFile(std::string& bytes) : bytes_(bytes) {}
  std::int64_t length() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  void readAt(std::int64_t offset, std::span<char> out) override {
    std::fill(out.begin(), out.end(), '\0');
    const auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size()) return;
    std::memcpy(out.data(), bytes_.data() + at,
                std::min(bytes_.size() - at, out.size()));
  }

 private:
  std::string& bytes_;
};

// Keeps the record numbers in the order they came, and runs `onRow` with
// each.
class RecordingWriter : public RowWriter {
 public:
  void writeRow(const ExportRow& row, std::int64_t listingOrder) override {
    records.push_back(row.record);
    places.push_back(listingOrder);
    if (onRow) onRow(row.record);
  }
  void finish() override { finished = true; }

  std::vector<std::int64_t> records;
  std::vector<std::int64_t> places;
  std::function<void(std::int64_t)> onRow;
  bool finished = false;
};

// `count` users whose names repeat every `names` records: user r is
// "First Last(r mod names)", so that equal keys lie far apart.
std::string RepeatedNames(int count, int names) {
  std::vector<RecordBuilder> users;
  for (int r = 0; r < count; ++r) {
    users.push_back(RecordBuilder().userName(
        "Pat Name" + std::to_string(100000 + (names - 1 - r % names))));
  }
  return board::UserFile(users);
}

TEST(UserExportTest, PastTheListingsLimitNameOrderIsKeyThenRecordOrder) {
  constexpr int kCount = 10007;
  constexpr int kNames = 1000;
  std::string bytes = RepeatedNames(kCount, kNames);
  for (const ExportOrder order : {ExportOrder::kName, ExportOrder::kRecord}) {
    UserFile file(std::make_unique<ChangingFile>(bytes));
    RecordingWriter writer;
    ExportUsers(file, "users", order, true, writer, {});
    ASSERT_EQ(writer.records.size(), std::size_t{kCount});
    // Name k (descending in the file) is held by records k', k' + names, ...
    std::vector<std::int64_t> expected;
    for (int name = kNames - 1; name >= 0; --name) {
      for (int r = name; r < kCount; r += kNames) expected.push_back(r + 1);
    }
    std::vector<std::int64_t> byPlace(kCount);
    for (std::size_t i = 0; i < writer.records.size(); ++i) {
      byPlace[static_cast<std::size_t>(writer.places[i] - 1)] =
          writer.records[i];
    }
    EXPECT_EQ(byPlace, expected);
    if (order == ExportOrder::kName) {
      EXPECT_EQ(writer.records, expected);
    }
    EXPECT_TRUE(writer.finished);
  }
}

TEST(UserExportTest, AFileThatChangesDuringTheExportIsAFailure) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;  // at the third row
    bool unchanged;                            // what the host answers
  } cases[] = {
      {"cut", [](std::string& bytes) { bytes.resize(315); }, true},
      {"grown", [](std::string& bytes) { bytes += std::string(315, 'x'); },
       true},
      {"cut within its last record",
       [](std::string& bytes) { bytes.resize(bytes.size() - 100); }, true},
      {"replaced or rewritten as long", [](std::string&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const ExportOrder order : {ExportOrder::kName, ExportOrder::kRecord}) {
      std::string bytes = RepeatedNames(20, 20);
      UserFile file(std::make_unique<ChangingFile>(bytes));
      RecordingWriter writer;
      writer.onRow = [&](std::int64_t) {
        if (writer.records.size() == 3) c.change(bytes);
      };
      try {
        ExportUsers(file, "board/users/PXUSERS.DAT", order, false, writer, {},
                    [&] { return c.unchanged; });
        ADD_FAILURE() << "no failure";
      } catch (const RunError& error) {
        EXPECT_STREQ(error.what(),
                     "board/users/PXUSERS.DAT: changed while it was exported");
      }
      // The writer never finished: a named output is never put in place.
      EXPECT_FALSE(writer.finished);
    }
  }
}

TEST(UserExportTest, ProgressNamesTheLastPhaseOnceEveryRowIsOut) {
  EXPECT_EQ(ProgressText(4096, 1000000, "building indexes"),
            "4096 of 1000000 records");
  EXPECT_EQ(ProgressText(1000000, 1000000, "building indexes"),
            "1000000 records written, building indexes");
  std::string bytes = RepeatedNames(5, 5);
  UserFile file(std::make_unique<ChangingFile>(bytes));
  RecordingWriter writer;
  std::vector<std::pair<std::int64_t, std::int64_t>> told;
  ExportUsers(file, "users", ExportOrder::kRecord, false, writer,
              [&](std::int64_t done, std::int64_t total) {
                EXPECT_FALSE(writer.finished);
                told.emplace_back(done, total);
              });
  EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 5}}));
}

}  // namespace
}  // namespace rollcall

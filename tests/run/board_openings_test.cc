#include "run/board_openings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dos/host_messages.h"
#include "platform/run_error.h"
#include "run/error_abort.h"
#include "support/memory_file_system.h"
#include "userdata/index_builder.h"

namespace rollcall {
namespace {

using testing::MemoryFileSystem;

// The message of the RunError that `call` throws and the abort it is
// marked with; nullopt when it returns.
struct Failure {
  std::string message;
  ErrorAbort errorAbort;
};
template <class Call>
std::optional<Failure> FailureOf(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return Failure{ProgramMessage(error), ErrorAbortOf(error)};
  }
  return std::nullopt;
}

TEST(BoardOpeningsTest, FailedOpenIsMarkedForTheSystemFileAbort) {
  MemoryFileSystem fs;
  fs.failOpen["pxsysdat.sys"] = "Path/File access error";
  const std::optional<Failure> error =
      FailureOf([&] { ReadUserFileDirectoryUnderAbort(fs); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->message, "Path/File access error");
  EXPECT_EQ(error->errorAbort, ErrorAbort::kSystemFile);
}

// A system data file whose reads fail after a successful open.
TEST(BoardOpeningsTest, ReadFaultIsNotUnderTheSystemFileAbort) {
  MemoryFileSystem fs;
  fs.files["pxsysdat.sys"] = std::string(300, ' ');
  fs.host.failRead["pxsysdat.sys"] = "Disk-media error";
  const std::optional<Failure> error =
      FailureOf([&] { ReadUserFileDirectoryUnderAbort(fs); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->message, "Disk-media error");
  EXPECT_EQ(error->errorAbort, ErrorAbort::kNone);
}

TEST(BoardOpeningsTest, FailedOpenIsMarkedForTheUserFileAbort) {
  MemoryFileSystem fs;
  fs.failOpen["pxusers.dat"] = "Path not found";
  const std::optional<Failure> error =
      FailureOf([&] { OpenUserFileUnderAbort(fs, ""); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->message, "Path not found");
  EXPECT_EQ(error->errorAbort, ErrorAbort::kUserFile);
}

// A user file of one record whose reads fail after a successful open, and
// one too large for the index: neither is the opening's.
TEST(BoardOpeningsTest, WhatFollowsTheUserFileOpenIsNotUnderItsAbort) {
  struct Case {
    std::size_t length;
    bool readFails;
    const char* message;
  } cases[] = {
      {315, true, "Disk-media error"},
      {10001u * 315u, false, "More than 10000 users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    MemoryFileSystem fs;
    fs.files["pxusers.dat"] = std::string(c.length, ' ');
    if (c.readFails) fs.host.failRead["pxusers.dat"] = c.message;
    NameIndex index;
    UserRecord buffer;
    SilentReading progress;
    const std::optional<Failure> error = FailureOf([&] {
      UserFile file = OpenUserFileUnderAbort(fs, "");
      BuildNameIndex(file, index, buffer, progress);
    });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->errorAbort, ErrorAbort::kNone);
  }
}

// A report file refused at its opening is marked with the output-file abort.
TEST(BoardOpeningsTest, AFileThatCannotBeOpenedIsUnderTheOutputFileAbort) {
  MemoryFileSystem files;
  files.failOpen["BAD"] = "Disk full";
  const std::optional<Failure> error = FailureOf(
      [&] { OpenReportUnderAbort(files, "BAD", CharacterSet::kUtf8); });
  ASSERT_TRUE(error) << "no RunError";
  EXPECT_EQ(error->message, "Disk full");
  EXPECT_EQ(error->errorAbort, ErrorAbort::kOutputFile);
}

}  // namespace
}  // namespace rollcall

/*
 * Tests the printer sink that DosFileSystem opens from the ROLLCALL_LPT1 setting, which names
 * either a host path or, after a leading "|", a shell command. Each test opens a printer through
 * the fixture, writes to it and checks the bytes delivered or the DOS error message raised.
 * Commands are real processes, so failures can come from their exit status, a broken pipe or a
 * timeout.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "dos/dos_file_system.h"
#include "platform/fixed_environment.h"
#include "platform/posix_host_directory.h"
#include "support/error_of.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::FixedEnvironment;
using testing::ReadFile;
using testing::WriteFile;

class PrinterTest : public ::testing::Test {
 protected:
  // The DosFileSystem is local and gone on return, so the sink has to work without it.
  std::unique_ptr<ByteSink> Open(std::string setting,
                                 std::string timeout = "30") {
    DosFileSystem files(
        host_,
        FixedEnvironment({{"ROLLCALL_LPT1", std::move(setting)},
                          {"ROLLCALL_LPT1_TIMEOUT", std::move(timeout)}}));
    return files.openPrinter();
  }

  PosixHostDirectory host_;
  testing::ScopedTempDir dir_;
};

TEST_F(PrinterTest, ARegularFileIsEmptiedAndTakesEachWriteAtOnce) {
  const fs::path path = dir_ / "lp";
  WriteFile(path, "yesterday's listing");
  auto printer = Open(path.string());
  EXPECT_TRUE(printer->writesEachStatementAtOnce());
  // Opening alone empties the file, before anything is written.
  EXPECT_EQ(ReadFile(path), "");
  printer->write("R");
  EXPECT_EQ(ReadFile(path), "R");
  printer->write("OLLCALL\r\n\f");
  printer->close();
  printer->close();
  EXPECT_EQ(ReadFile(path), "ROLLCALL\r\n\f");
}

TEST_F(PrinterTest, NoPrinterThereIsDeviceUnavailable) {
  EXPECT_EQ(ErrorOf([&] { Open((dir_ / "missing").string()); }),
            "Device unavailable");
  EXPECT_EQ(ErrorOf([&] { Open((dir_ / "no" / "lp0").string()); }),
            "Device unavailable");
  EXPECT_EQ(ErrorOf([&] { Open(dir_.path().string()); }), "Device unavailable");
  EXPECT_EQ(ErrorOf([&] { Open(""); }), "Device unavailable");
  // Checked before the pipe is made: the failed openings must not have created the missing file.
  EXPECT_TRUE(fs::is_empty(dir_.path()));
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { Open((dir_ / "fifo").string()); }),
            "Device unavailable");
}

TEST_F(PrinterTest, TheDefaultPrinterIsLp0) {
  if (fs::exists("/dev/lp0")) {
    GTEST_SKIP() << "this machine has a /dev/lp0; it is not to be printed on";
  }
  EXPECT_EQ(ErrorOf([&] {
              DosFileSystem(host_, FixedEnvironment({})).openPrinter();
            }),
            "Device unavailable");
}

TEST_F(PrinterTest, ACommandGetsTheBytesOnItsInput) {
  const fs::path out = dir_ / "printed";
  auto printer = Open("|cat > '" + out.string() + "'");
  EXPECT_TRUE(printer->writesEachStatementAtOnce());
  // More than the 65536 bytes a Linux pipe holds by default, so the page cannot go over in one
  // piece without the command reading.
  const std::string page(100000, 'x');
  printer->write(page);
  printer->write("\f");
  printer->close();
  // The file is read right after close, so close has to wait for the command to finish.
  EXPECT_EQ(ReadFile(out), page + "\f");
}

TEST_F(PrinterTest, ACommandThatFailsIsADeviceError) {
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {
      {"|exit 3", "Device I/O error"},
      {"|cat >/dev/null; exit 1", "Device I/O error"},
      {"|no-such-printer-command 2>/dev/null", "Device unavailable"},
      {"|kill -KILL $$", "Device fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Opening, writing and closing share one ErrorOf, so the test does not fix which of them
    // reports the failure.
    EXPECT_EQ(ErrorOf([&] {
                auto printer = Open(c.command);
                printer->write("a line\r\n");
                printer->close();
              }),
              c.message);
  }
}

TEST_F(PrinterTest, ACommandThatStopsReadingIsADeviceFault) {
  // head exits after one byte, so a write of 1 MiB, more than the pipe holds, is left without a
  // reader.
  auto printer = Open("|head -c 1 >/dev/null");
  EXPECT_EQ(ErrorOf([&] { printer->write(std::string(1 << 20, 'x')); }),
            "Device fault");
  printer->close();
}

TEST_F(PrinterTest, AStalledCommandTimesOut) {
  // exec turns the shell into sleep, which holds the pipe's reading end but never reads from it.
  auto printer = Open("|exec sleep 5 >/dev/null 2>&1", "1");
  // More than a pipe holds: the write has to wait for the reader.
  EXPECT_EQ(ErrorOf([&] { printer->write(std::string(256 * 1024, 'x')); }),
            "Device timeout");
  printer->close();
}

}  // namespace
}  // namespace rollcall

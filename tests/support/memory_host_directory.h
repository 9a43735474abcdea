#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host_directory.h"
#include "support/memory_sink.h"

namespace rollcall::testing {

// A host directory held in memory, for the DOS rules and the layers above
// them to be tested in-process. It knows host paths only: `/` separates,
// `.` and `..` step as on the host, names are compared exactly, and there
// are no links. A path is kept as its key: relative to the working
// directory (/work) when it lies in it ("pxsysdat.sys", "users/x.dat"),
// else absolute ("/dev/lp0"). The folders of every key are there.
class MemoryHostDirectory : public HostDirectory {
 public:
  // Plain files and their bytes, read as they are at each read.
  std::map<std::string, std::string, std::less<>> files;
  // Folders besides the working directory and those of the keys.
  std::set<std::string, std::less<>> folders;
  // Character devices; the printer's default path is one.
  std::set<std::string, std::less<>> devices = {"/dev/lp0"};
  // What was written to each file or device opened for writing, to the
  // printer's commands ("|command") and to standard output ("CON").
  std::map<std::string, std::shared_ptr<MemorySink>, std::less<>> outputs;
  // Opening the key throws a RunError with that message.
  std::map<std::string, std::string, std::less<>> failOpen;
  // The key opens, but every read of it throws a RunError with that
  // message.
  std::map<std::string, std::string, std::less<>> failRead;
  // The key standard output is open on; empty: a terminal.
  std::string standardOutput;

  // The key of a host path.
  static std::string KeyOf(const std::string& path);
  // The key of the folder that holds `key`: "" for the working directory.
  static std::string FolderOf(const std::string& key);

  HostEntry entry(const HostPlace& place) override;
  std::vector<std::string> list(const HostPlace& place) override;
  std::optional<FileIdentity> identity(const HostPlace& place) override;
  std::unique_ptr<HeldFolder> holdFolder(const std::string& path) override;
  OpenedBoardFile openBoardFile(const HostPlace& place,
                                BoardFileOpening how) override;
  std::unique_ptr<RandomAccessFile> openReadOnly(
      const std::string& path) override;
  std::unique_ptr<ByteSink> openOutput(const HostPlace& place,
                                       std::chrono::milliseconds deviceTimeout,
                                       const OpenedFileCheck& check) override;
  std::unique_ptr<ByteSink> openPrinterPath(
      const std::string& path, std::chrono::milliseconds deviceTimeout,
      const OpenedFileCheck& check) override;
  std::unique_ptr<ByteSink> startPrinterCommand(
      const std::string& command,
      std::chrono::milliseconds deviceTimeout) override;
  std::optional<FileIdentity> standardOutputIdentity() override;
  std::unique_ptr<ByteSink> openStandardOutput() override;

 private:
  enum class Kind { kNone, kFolder, kFile, kDevice };
  std::string keyOf(const HostPlace& place) const;
  Kind kindOf(const std::string& key) const;
  void failIfAsked(const std::string& key) const;
  std::unique_ptr<ByteSink> output(const std::string& key, bool device);

  std::map<std::string, std::uint64_t> inodes_;  // given as first asked
};

}  // namespace rollcall::testing

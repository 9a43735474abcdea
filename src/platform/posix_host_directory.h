#pragma once

#include "platform/host_directory.h"

namespace rollcall {

// The host directory of this Linux host, through POSIX calls: paths from
// the working directory, held folders as O_PATH descriptors, every opening
// without a controlling terminal, hidden from a printer command, and
// without a wait on a pipe that has no other end.
class PosixHostDirectory : public HostDirectory {
 public:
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
  std::optional<FileIdentity> standardErrorIdentity() override;
};

// The file open on `fd`; nullopt when it cannot be looked at.
std::optional<FileIdentity> IdentityOfOpen(int fd);

}  // namespace rollcall

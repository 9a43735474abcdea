#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_directory.h"

namespace rollcall::testing {

// A host directory held in memory, for the DOS rules to be tested
// in-process. It knows host paths only: `/` separates, `.` and `..` step as
// on the host, the working directory is /work, and names are compared
// exactly. It has folders, plain files and character devices; no links.
class MemoryHostDirectory : public HostDirectory {
 public:
  struct Node {
    enum class Kind { kFolder, kFile, kDevice };
    Kind kind = Kind::kFile;
    std::string bytes;  // a file's contents; what a device was sent
    std::uint64_t inode = 0;
  };

  MemoryHostDirectory();

  // Makes the folder `path` and every folder on the way.
  void addFolder(const std::string& path);
  // Makes the file (or device) `path` in an existing folder.
  void addFile(const std::string& path, std::string bytes = "");
  void addDevice(const std::string& path);

  // The node at host path `path`; nullptr when there is none.
  const Node* find(const std::string& path) const;
  // The bytes of the file or device at `path`; throws when there is none.
  const std::string& bytes(const std::string& path) const;

  // The host path standard output is open on; empty: a terminal.
  std::string standardOutput;
  // What was written to standard output, and each printer command.
  std::string standardOutputBytes;
  std::map<std::string, std::string> commandBytes;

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
  // A path as the absolute list of its parts, `.` and `..` taken.
  std::vector<std::string> partsOf(const HostPlace& place) const;
  std::string keyOf(const HostPlace& place) const;
  std::shared_ptr<Node> nodeAt(const HostPlace& place) const;
  // Whether a file stands where a folder is on the way to `place`.
  bool fileOnTheWay(const HostPlace& place) const;
  std::shared_ptr<Node> make(const HostPlace& place, Node::Kind kind);

  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by absolute path
  std::uint64_t nextInode_ = 1;
};

}  // namespace rollcall::testing

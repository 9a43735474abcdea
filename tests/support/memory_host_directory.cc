#include "support/memory_host_directory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/host_error.h"
#include "platform/run_error.h"

namespace rollcall::testing {
namespace {

using Node = MemoryHostDirectory::Node;

constexpr const char* kWorkingDirectory = "/work";

class HeldPath : public HeldFolder {
 public:
  explicit HeldPath(std::string held) : path(std::move(held)) {}
  std::string path;
};

std::string Join(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// Reads the node's bytes as they are at each call.
class MemoryFile : public RandomAccessFile {
 public:
  explicit MemoryFile(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  std::int64_t length() override {
    return static_cast<std::int64_t>(node_->bytes.size());
  }
  void readAt(std::int64_t offset, std::span<char> out) override {
    std::fill(out.begin(), out.end(), '\0');
    const std::string& bytes = node_->bytes;
    if (offset >= static_cast<std::int64_t>(bytes.size())) return;
    const std::size_t available =
        bytes.size() - static_cast<std::size_t>(offset);
    std::memcpy(out.data(), bytes.data() + offset,
                std::min(available, out.size()));
  }

 private:
  std::shared_ptr<Node> node_;
};

class AppendingSink : public ByteSink {
 public:
  AppendingSink(std::string& bytes, bool characterDevice)
      : bytes_(bytes), characterDevice_(characterDevice) {}
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  bool isCharacterDevice() const override { return characterDevice_; }

 private:
  std::string& bytes_;
  bool characterDevice_;
};

// Keeps the node alive as long as the sink.
class NodeSink : public AppendingSink {
 public:
  explicit NodeSink(std::shared_ptr<Node> node)
      : AppendingSink(node->bytes, node->kind == Node::Kind::kDevice),
        node_(std::move(node)) {}

 private:
  std::shared_ptr<Node> node_;
};

}  // namespace

MemoryHostDirectory::MemoryHostDirectory() {
  addFolder("/");
  addFolder(kWorkingDirectory);
}

std::vector<std::string> MemoryHostDirectory::partsOf(
    const HostPlace& place) const {
  std::string path = place.path;
  if (place.folder != nullptr) {
    path = static_cast<const HeldPath*>(place.folder)->path + "/" + path;
  } else if (!path.starts_with('/')) {
    path = std::string(kWorkingDirectory) + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::string MemoryHostDirectory::keyOf(const HostPlace& place) const {
  return Join(partsOf(place));
}

std::shared_ptr<Node> MemoryHostDirectory::nodeAt(
    const HostPlace& place) const {
  auto found = nodes_.find(keyOf(place));
  return found == nodes_.end() ? nullptr : found->second;
}

bool MemoryHostDirectory::fileOnTheWay(const HostPlace& place) const {
  std::vector<std::string> parts = partsOf(place);
  if (!parts.empty()) parts.pop_back();
  for (; !parts.empty(); parts.pop_back()) {
    auto found = nodes_.find(Join(parts));
    if (found != nodes_.end() && found->second->kind != Node::Kind::kFolder) {
      return true;
    }
  }
  return false;
}

std::shared_ptr<Node> MemoryHostDirectory::make(const HostPlace& place,
                                                Node::Kind kind) {
  std::vector<std::string> parts = partsOf(place);
  std::vector<std::string> folder(parts.begin(), parts.end() - 1);
  auto parent = nodes_.find(Join(folder));
  if (parent == nodes_.end() || parent->second->kind != Node::Kind::kFolder) {
    return nullptr;
  }
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->inode = nextInode_++;
  nodes_[Join(parts)] = node;
  return node;
}

void MemoryHostDirectory::addFolder(const std::string& path) {
  std::vector<std::string> parts = partsOf({nullptr, path});
  for (std::size_t i = 0; i <= parts.size(); ++i) {
    const std::string key =
        Join(std::vector<std::string>(parts.begin(), parts.begin() + i));
    if (nodes_.count(key) != 0) continue;
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::kFolder;
    node->inode = nextInode_++;
    nodes_[key] = node;
  }
}

void MemoryHostDirectory::addFile(const std::string& path, std::string bytes) {
  auto node = make({nullptr, path}, Node::Kind::kFile);
  if (!node) throw std::logic_error("no folder for " + path);
  node->bytes = std::move(bytes);
}

void MemoryHostDirectory::addDevice(const std::string& path) {
  if (!make({nullptr, path}, Node::Kind::kDevice)) {
    throw std::logic_error("no folder for " + path);
  }
}

const Node* MemoryHostDirectory::find(const std::string& path) const {
  return nodeAt({nullptr, path}).get();
}

const std::string& MemoryHostDirectory::bytes(const std::string& path) const {
  const Node* node = find(path);
  if (node == nullptr) throw std::logic_error("nothing at " + path);
  return node->bytes;
}

HostEntry MemoryHostDirectory::entry(const HostPlace& place) {
  if (fileOnTheWay(place)) return HostEntry::kNotAFolder;
  return nodeAt(place) ? HostEntry::kPresent : HostEntry::kMissing;
}

std::vector<std::string> MemoryHostDirectory::list(const HostPlace& place) {
  const std::shared_ptr<Node> folder = nodeAt(place);
  if (!folder || folder->kind != Node::Kind::kFolder) {
    ThrowHostError(HostOperation::kReadFolder, HostFault::kNoSuchFile);
  }
  const std::string key = keyOf(place);
  const std::string prefix = key == "/" ? "/" : key + "/";
  std::vector<std::string> names = {".", ".."};
  for (const auto& [path, node] : nodes_) {
    if (path.size() > prefix.size() && path.starts_with(prefix) &&
        path.find('/', prefix.size()) == std::string::npos) {
      names.push_back(path.substr(prefix.size()));
    }
  }
  // In no order, as a host lists them.
  std::reverse(names.begin(), names.end());
  return names;
}

std::optional<FileIdentity> MemoryHostDirectory::identity(
    const HostPlace& place) {
  const std::shared_ptr<Node> node = nodeAt(place);
  if (!node) return std::nullopt;
  FileIdentity identity;
  identity.device = 1;
  identity.inode = node->inode;
  identity.size = static_cast<std::int64_t>(node->bytes.size());
  return identity;
}

std::unique_ptr<HeldFolder> MemoryHostDirectory::holdFolder(
    const std::string& path) {
  const std::shared_ptr<Node> node = nodeAt({nullptr, path});
  if (!node || node->kind != Node::Kind::kFolder) {
    ThrowHostError(HostOperation::kReadFolder, HostFault::kNoSuchFile);
  }
  return std::make_unique<HeldPath>(keyOf({nullptr, path}));
}

OpenedBoardFile MemoryHostDirectory::openBoardFile(const HostPlace& place,
                                                   BoardFileOpening how) {
  std::shared_ptr<Node> node = nodeAt(place);
  if (!node && how.create) node = make(place, Node::Kind::kFile);
  if (!node) {
    ThrowHostError(
        how.create ? HostOperation::kCreateFile : HostOperation::kOpenFile,
        HostFault::kNoSuchFile);
  }
  if (node->kind != Node::Kind::kFile) {
    ThrowHostError(HostOperation::kOpenFile, HostFault::kIsAFolder);
  }
  OpenedBoardFile opened;
  if (how.identify) opened.identity = identity(place);
  opened.file = std::make_unique<MemoryFile>(node);
  return opened;
}

std::unique_ptr<RandomAccessFile> MemoryHostDirectory::openReadOnly(
    const std::string& path) {
  const std::shared_ptr<Node> node = nodeAt({nullptr, path});
  if (!node) throw RunError(HostFileMessage(path, HostFault::kNoSuchFile));
  if (node->kind == Node::Kind::kFolder) {
    throw RunError(HostFileMessage(path, HostFault::kIsAFolder));
  }
  if (node->kind != Node::Kind::kFile) {
    throw RunError(path + ": not a regular file");
  }
  return std::make_unique<MemoryFile>(node);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openOutput(
    const HostPlace& place, std::chrono::milliseconds,
    const OpenedFileCheck& check) {
  std::shared_ptr<Node> node = nodeAt(place);
  if (!node) node = make(place, Node::Kind::kFile);
  if (!node || node->kind == Node::Kind::kFolder) {
    ThrowHostError(HostOperation::kOpenOutput, HostFault::kNoSuchFile);
  }
  check(identity(place));
  if (node->kind == Node::Kind::kFile) node->bytes.clear();
  return std::make_unique<NodeSink>(node);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openPrinterPath(
    const std::string& path, std::chrono::milliseconds,
    const OpenedFileCheck& check) {
  const std::shared_ptr<Node> node = nodeAt({nullptr, path});
  if (!node || node->kind == Node::Kind::kFolder) {
    ThrowHostError(HostOperation::kOpenPrinter, HostFault::kNoSuchFile);
  }
  check(identity({nullptr, path}));
  if (node->kind == Node::Kind::kFile) node->bytes.clear();
  return std::make_unique<NodeSink>(node);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::startPrinterCommand(
    const std::string& command, std::chrono::milliseconds) {
  return std::make_unique<AppendingSink>(commandBytes[command], true);
}

std::optional<FileIdentity> MemoryHostDirectory::standardOutputIdentity() {
  if (standardOutput.empty()) return std::nullopt;
  return identity({nullptr, standardOutput});
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openStandardOutput() {
  return std::make_unique<AppendingSink>(standardOutputBytes, true);
}

}  // namespace rollcall::testing

/*
 * Models a host directory as maps and sets of string keys, so file operations can run without
 * touching a disk. A path is first reduced to its key, then kindOf() classifies that key, and the
 * operation succeeds or throws as the kind dictates. Readers refer directly to the strings in
 * `files`, while writers share a MemorySink with `outputs`. Opening a plain file for output moves
 * its key from `files` to `outputs`, where it still counts as a file. Identities are numbered per
 * key in `inodes_`, so they survive that move.
 */
#include "support/memory_host_directory.h"

#include <algorithm>
#include <cstring>

#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall::testing {
namespace {

// Stands in front of relative paths while they are resolved and is stripped again from the
// resulting key. It needs no entry in `folders`, since its own key is the empty string.
constexpr std::string_view kWorkingDirectory = "/work";

// Holds the folder as a key, not as a snapshot: a later lookup through it sees the entries as they
// are then.
class HeldKey : public HeldFolder {
 public:
  explicit HeldKey(std::string held) : key(std::move(held)) {}
  std::string key;
};

// Reads the file's bytes as they are at each call, so a test can change a
// file between two passes.
class MemoryFile : public RandomAccessFile {
 public:
  // `readFailure`, when not empty, is what every read throws.
  MemoryFile(const std::string& bytes, std::string readFailure = {})
      : bytes_(bytes), readFailure_(std::move(readFailure)) {}
  // Taken from the live string, so the length can differ between two calls if a test edits the
  // file.
  std::int64_t length() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  // Fills the whole span whatever the file's length: with 10 bytes in the file, 8 bytes asked at
  // offset 6 give the last 4 bytes and then 4 zeros.
  void readAt(std::int64_t offset, std::span<char> out) override {
    if (!readFailure_.empty()) throw RunError(readFailure_);
    // Zeroed before the range check, so a read that starts at or past the end yields zeros instead
    // of leaving the caller's old bytes.
    std::fill(out.begin(), out.end(), '\0');
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return;
    std::size_t available = bytes_.size() - static_cast<std::size_t>(offset);
    std::memcpy(out.data(), bytes_.data() + offset,
                std::min(available, out.size()));
  }

 private:
  // Refers to the string inside the `files` map. Adding other keys does not move it, but erasing
  // this entry ends its life, so the entry must outlast the reader.
  const std::string& bytes_;
  std::string readFailure_;
};

// Forwards to a sink that the host keeps, so tests read it after the
// channel is gone.
class SharedSink : public ByteSink {
 public:
  explicit SharedSink(std::shared_ptr<MemorySink> sink)
      : sink_(std::move(sink)) {}
  void write(std::string_view bytes) override { sink_->write(bytes); }
  void close() override { sink_->close(); }
  bool writesEachStatementAtOnce() const override {
    return sink_->writesEachStatementAtOnce();
  }

 private:
  // Shared with `outputs`: if the key is opened again and its entry replaced, this channel still
  // writes to its own earlier sink.
  std::shared_ptr<MemorySink> sink_;
};

}  // namespace

// Works on keys, not raw paths: "users/x.dat" gives "users", "x.dat" gives the empty string, and
// "/dev" gives "/". Repeated calls end at the empty string or "/", each of which is its own result
// or has no folder above it.
std::string MemoryHostDirectory::FolderOf(const std::string& key) {
  const std::size_t slash = key.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : key.substr(0, slash);
}

// Resolves the path as text, without asking whether its folders exist. "../dev/lp0" becomes
// "/work/../dev/lp0" and ends as "/dev/lp0"; "/work/users/./x.dat" ends as "users/x.dat".
std::string MemoryHostDirectory::KeyOf(const std::string& path) {
  std::string absolute = path;
  if (!path.starts_with('/')) {
    absolute = std::string(kWorkingDirectory) + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      // At the root there is nothing to pop, so further ".." steps stay at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  const std::string work = std::string(kWorkingDirectory);
  if (key == work) return "";
  // The slash is part of the comparison, so "/workshop/a" stays absolute and is not taken for a
  // path inside /work.
  if (key.starts_with(work + "/")) return key.substr(work.size() + 1);
  return key.empty() ? "/" : key;
}

// Resolves a place against its held folder, if it has one. The cast relies on the folder having
// come from holdFolder() of this class.
std::string MemoryHostDirectory::keyOf(const HostPlace& place) const {
  if (place.folder == nullptr) return KeyOf(place.path);
  const std::string& held = static_cast<const HeldKey*>(place.folder)->key;
  if (held.empty()) return KeyOf(place.path);
  // Held "users" with path "x.dat" becomes "./users/x.dat", then "users/x.dat"; held "/dev" with
  // "lp0" becomes "/dev/lp0".
  return KeyOf((held.starts_with('/') ? "" : "./") + held + "/" + place.path);
}

// Exact entries are tried first, files before devices and folders; only then is a key taken as a
// folder because another key lies below it.
MemoryHostDirectory::Kind MemoryHostDirectory::kindOf(
    const std::string& key) const {
  if (files.count(key) != 0 || outputs.count(key) != 0) return Kind::kFile;
  if (devices.count(key) != 0) return Kind::kDevice;
  if (key.empty() || key == "/" || folders.count(key) != 0) {
    return Kind::kFolder;
  }
  // The added slash keeps whole names apart: "users/x.dat" makes "users" a folder, but not "user".
  const auto holds = [&key](const auto& entries) {
    const std::string prefix = key == "/" ? "/" : key + "/";
    for (const auto& entry : entries) {
      std::string_view name = entry;
      if (name.starts_with(prefix)) return true;
    }
    return false;
  };
  std::vector<std::string> keys;
  for (const auto& [name, bytes] : files) keys.push_back(name);
  for (const auto& [name, sink] : outputs) keys.push_back(name);
  keys.insert(keys.end(), folders.begin(), folders.end());
  keys.insert(keys.end(), devices.begin(), devices.end());
  return holds(keys) ? Kind::kFolder : Kind::kNone;
}

// The openings that call this do so before looking at the key's kind, so a listed key fails with
// the given message whether or not it exists.
void MemoryHostDirectory::failIfAsked(const std::string& key) const {
  if (auto failure = failOpen.find(key); failure != failOpen.end()) {
    throw RunError(failure->second);
  }
}

// Walks up the parent folders first, so "a.dat/x" is reported as kNotAFolder when "a.dat" is a
// file, not merely as missing.
HostEntry MemoryHostDirectory::entry(const HostPlace& place) {
  const std::string key = keyOf(place);
  for (std::string folder = FolderOf(key); !folder.empty() && folder != "/";
       folder = FolderOf(folder)) {
    const Kind kind = kindOf(folder);
    if (kind == Kind::kFile || kind == Kind::kDevice) {
      return HostEntry::kNotAFolder;
    }
  }
  return kindOf(key) == Kind::kNone ? HostEntry::kMissing : HostEntry::kPresent;
}

std::vector<std::string> MemoryHostDirectory::list(const HostPlace& place) {
  const std::string key = keyOf(place);
  if (kindOf(key) != Kind::kFolder) {
    ThrowHostError(HostOperation::kReadFolder, HostFault::kNoSuchFile);
  }
  // A set, because several keys can share a first component: "users/a" and "users/b" list "users"
  // once.
  std::set<std::string> names = {".", ".."};
  const auto add = [&](const std::string& entry) {
    std::string_view rest = entry;
    if (!key.empty()) {
      const std::string prefix = key == "/" ? "/" : key + "/";
      if (!rest.starts_with(prefix)) return;
      rest.remove_prefix(prefix.size());
    } else if (rest.starts_with('/')) {
      return;
    }
    // Keeps just the component directly below the folder; deeper ones show up when that folder is
    // listed.
    if (!rest.empty()) names.emplace(rest.substr(0, rest.find('/')));
  };
  for (const auto& [name, bytes] : files) add(name);
  for (const auto& [name, sink] : outputs) add(name);
  for (const std::string& name : folders) add(name);
  for (const std::string& name : devices) add(name);
  // Listed backwards: a host lists in an order of its own.
  return std::vector<std::string>(names.rbegin(), names.rend());
}

std::optional<FileIdentity> MemoryHostDirectory::identity(
    const HostPlace& place) {
  const std::string key = keyOf(place);
  const Kind kind = kindOf(key);
  if (kind == Kind::kNone) return std::nullopt;
  FileIdentity identity;
  identity.device = 1;
  // emplace() leaves an existing number alone, so a key keeps its first one: the first key asked
  // gets 1, the next new key 2. Numbers are not withdrawn when a file is erased.
  identity.inode = inodes_.emplace(key, inodes_.size() + 1).first->second;
  identity.mode = static_cast<std::uint32_t>(kind);
  return identity;
}

std::unique_ptr<HeldFolder> MemoryHostDirectory::holdFolder(
    const std::string& path) {
  const std::string key = KeyOf(path);
  if (kindOf(key) != Kind::kFolder) {
    ThrowHostError(HostOperation::kReadFolder, HostFault::kNoSuchFile);
  }
  return std::make_unique<HeldKey>(key);
}

OpenedBoardFile MemoryHostDirectory::openBoardFile(const HostPlace& place,
                                                   BoardFileOpening how) {
  const std::string key = keyOf(place);
  failIfAsked(key);
  // Creation applies only to a missing key whose folder exists. An existing file keeps its bytes
  // and is opened as it is.
  if (how.create && kindOf(key) == Kind::kNone) {
    if (kindOf(FolderOf(key)) != Kind::kFolder) {
      ThrowHostError(HostOperation::kCreateFile, HostFault::kNoSuchFile);
    }
    files.emplace(key, "");
  }
  auto file = files.find(key);
  if (file == files.end()) {
    ThrowHostError(HostOperation::kOpenFile, kindOf(key) == Kind::kNone
                                                 ? HostFault::kNoSuchFile
                                                 : HostFault::kIsAFolder);
  }
  OpenedBoardFile opened;
  // Taken after any creation, so a newly created file has an identity too.
  if (how.identify) opened.identity = identity(place);
  const auto failure = failRead.find(key);
  // A `failRead` entry does not stop the opening; its message travels with the reader. It is
  // copied here, so changing the map later does not affect a file already open.
  opened.file = std::make_unique<MemoryFile>(
      file->second, failure == failRead.end() ? "" : failure->second);
  return opened;
}

std::unique_ptr<RandomAccessFile> MemoryHostDirectory::openReadOnly(
    const std::string& path) {
  const std::string key = KeyOf(path);
  failIfAsked(key);
  switch (kindOf(key)) {
    case Kind::kNone:
      throw RunError(HostFileMessage(path, HostFault::kNoSuchFile));
    case Kind::kFolder:
      throw RunError(HostFileMessage(path, HostFault::kIsAFolder));
    case Kind::kDevice:
      throw RunError(path + ": not a regular file");
    case Kind::kFile:
      break;
  }
  return std::make_unique<MemoryFile>(files.at(key));
}

// Starts a fresh, empty sink for each opening and replaces the key's former entry in `outputs`.
std::unique_ptr<ByteSink> MemoryHostDirectory::output(const std::string& key,
                                                      bool device) {
  auto sink = std::make_shared<MemorySink>();
  sink->characterDevice = device;
  outputs[key] = sink;
  return std::make_unique<SharedSink>(sink);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openOutput(
    const HostPlace& place, std::chrono::milliseconds,
    const OpenedFileCheck& check) {
  const std::string key = keyOf(place);
  failIfAsked(key);
  const Kind kind = kindOf(key);
  if (kind == Kind::kFolder ||
      (kind == Kind::kNone && kindOf(FolderOf(key)) != Kind::kFolder)) {
    ThrowHostError(HostOperation::kOpenOutput, HostFault::kNoSuchFile);
  }
  // The new output must exist before the check, or identity() would find nothing to report.
  if (kind == Kind::kNone) outputs[key] = std::make_shared<MemorySink>();
  // Runs before the erase: a check that throws leaves an existing file's bytes in `files`.
  check([this, &place] { return identity(place); });
  files.erase(key);  // emptied: the output's bytes are the file's now
  return output(key, kind == Kind::kDevice);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openPrinterPath(
    const std::string& path, std::chrono::milliseconds,
    const OpenedFileCheck& check) {
  const std::string key = KeyOf(path);
  failIfAsked(key);
  const Kind kind = kindOf(key);
  // Unlike openOutput(), a missing path is refused here, not created.
  if (kind == Kind::kNone || kind == Kind::kFolder) {
    ThrowHostError(HostOperation::kOpenPrinter, HostFault::kNoSuchFile);
  }
  check([this, &path] { return identity({nullptr, path}); });
  files.erase(key);
  // The printer takes each write at once, a device or a file.
  return output(key, true);
}

std::unique_ptr<ByteSink> MemoryHostDirectory::startPrinterCommand(
    const std::string& command, std::chrono::milliseconds) {
  // Failures for a command are looked up under the same "|command" key as its output.
  failIfAsked("|" + command);
  return output("|" + command, true);
}

std::optional<FileIdentity> MemoryHostDirectory::standardOutputIdentity() {
  if (standardOutput.empty()) return std::nullopt;
  // Also empty when `standardOutput` names a key that is not there.
  return identity({nullptr, standardOutput});
}

std::unique_ptr<ByteSink> MemoryHostDirectory::openStandardOutput() {
  return output("CON", true);
}

}  // namespace rollcall::testing

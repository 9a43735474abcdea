/*
 * Serves board files, outputs and the printer from memory, so a test can supply the input, read
 * the output and choose which openings fail. The board file openers share one path that reads the
 * live strings in `files`. Each output opened gets a fresh MemorySink, held both by `outputs` and
 * by the channel returned. Configured failures are thrown as RunError before a file or sink is
 * made.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall::testing {

namespace {

// Reads the file's bytes as they are at each call, so a test can change a
// file between two passes.
class MemoryFile : public RandomAccessFile {
 public:
  // Keeps a reference, not a copy, so the string must outlive this object.
  explicit MemoryFile(const std::string& bytes) : bytes_(bytes) {}
  std::int64_t length() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  void readAt(std::int64_t offset, std::span<char> out) override {
    // Clearing the buffer first makes whatever lies past the end read as zero bytes: four bytes
    // asked for at offset 3 of a five-byte file give two bytes and two zeros.
    std::fill(out.begin(), out.end(), '\0');
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return;
    std::size_t available = bytes_.size() - static_cast<std::size_t>(offset);
    std::memcpy(out.data(), bytes_.data() + offset,
                std::min(available, out.size()));
  }

 private:
  const std::string& bytes_;
};

// Forwards to a sink that the file system keeps, so tests read it after the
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
  // Shared with the `outputs` entry, so the written bytes survive whichever of the two goes first.
  std::shared_ptr<MemorySink> sink_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> MemoryFileSystem::openBoardFile(
    std::string_view name) {
  if (auto failure = failOpen.find(name); failure != failOpen.end()) {
    throw RunError(failure->second);
  }
  auto file = files.find(name);
  // A missing file is created empty and stays in `files`, so opening never fails merely because
  // the name is unknown.
  if (file == files.end()) file = files.emplace(std::string(name), "").first;
  return std::make_unique<MemoryFile>(file->second);
}

std::unique_ptr<RandomAccessFile> MemoryFileSystem::openBytes(
    std::string_view name) {
  return openBoardFile(name);
}

std::unique_ptr<RandomAccessFile> MemoryFileSystem::openRecords(
    std::string_view name) {
  return openBoardFile(name);
}

void MemoryFileSystem::checkPrinterSettings() {
  if (!settingsFailure.empty()) throw RunError(settingsFailure);
}

void MemoryFileSystem::protectBoardFiles(std::string_view systemDataFile,
                                         std::string_view userFile) {
  // Replaces the earlier pair; openOutput refuses these two names.
  boardFiles = {std::string(systemDataFile), std::string(userFile)};
}

std::unique_ptr<ByteSink> MemoryFileSystem::openOutput(std::string_view name) {
  const auto sameName = [name](const std::string& board) {
    return EqualsIgnoringAsciiCase(board, name);
  };
  // This comes before the failOpen lookup, so a protected name gives "Permission denied" whatever
  // message failOpen holds. Case is ignored here.
  if (std::any_of(boardFiles.begin(), boardFiles.end(), sameName)) {
    throw RunError("Permission denied");
  }
  if (auto failure = failOpen.find(name); failure != failOpen.end()) {
    throw RunError(failure->second);
  }
  auto sink = std::make_shared<MemorySink>();
  // Opening the same name again puts a new sink in the map; a channel opened earlier goes on
  // writing to its own.
  outputs[std::string(name)] = sink;
  return std::make_unique<SharedSink>(sink);
}

std::unique_ptr<ByteSink> MemoryFileSystem::openPrinter() {
  if (!printerFailure.empty()) throw RunError(printerFailure);
  auto sink = std::make_shared<MemorySink>();
  outputs["LPT1:"] = sink;
  return std::make_unique<SharedSink>(sink);
}

}  // namespace rollcall::testing

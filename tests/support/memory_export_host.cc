/*
 * Stands in for the export host with files, devices and standard output held in memory. Opening
 * runs the caller's checks and then returns one of two sinks: a stream sink, whose bytes arrive as
 * they are written, or a replacing sink, which gathers them and stores the file at commit(). The
 * stream sink refers to a string it does not own, so that string must outlive it.
 */
#include "support/memory_export_host.h"

#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall::testing {
namespace {

// Bytes that go where they are written at once: standard output, a
// device.
class StreamSink : public ExportSink {
 public:
  StreamSink(std::string name, std::string& bytes)
      : name_(std::move(name)), bytes_(bytes) {}
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& name() const override { return name_; }
  std::string writerPath() override { return {}; }
  void commit() override {}

 private:
  std::string name_;
  std::string& bytes_;
};

// A plain file, replaced whole at commit() once its place passes the
// check again.
class ReplacingSink : public ExportSink {
 public:
  ReplacingSink(MemoryHostDirectory& files, std::string path,
                OutputPlaceCheck check)
      : files_(files), name_(std::move(path)), check_(std::move(check)) {}

  // Works out the place afresh on each call, so a change between opening and commit shows. For a
  // key "X/Y" the folder is looked up from the key and the name is "Y".
  OutputPlace place() {
    const std::string key = MemoryHostDirectory::KeyOf(name_);
    OutputPlace place;
    place.folder =
        files_.identity({nullptr, MemoryHostDirectory::FolderOf(key)}).value();
    place.name = key.substr(key.rfind('/') + 1);
    place.file = files_.identity({nullptr, name_});
    return place;
  }
  void checkPlace() {
    const OutputPlace now = place();
    check_(now);
  }

  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& name() const override { return name_; }
  std::string writerPath() override { return {}; }
  void commit() override {
    // Both calls come before the store, so if either throws, the file keeps its old contents.
    LookForAbort();
    checkPlace();
    files_.files[MemoryHostDirectory::KeyOf(name_)] = bytes_;
  }

 private:
  MemoryHostDirectory& files_;
  std::string name_;
  OutputPlaceCheck check_;
  std::string bytes_;
};

}  // namespace

void MemoryExportHost::markAbortSignals() {
  abortSignalsMarked = true;
  // Lets a test have a signal arrive at the moment marking begins; 0 means none.
  if (signalOnceMarked != 0) ProcessAbortMark().mark(signalOnceMarked);
}

std::unique_ptr<ExportSink> MemoryExportHost::openStandardOutput(
    const std::string& name, const OpenedFileCheck& check) {
  check([this] { return files_.standardOutputIdentity(); });
  return std::make_unique<StreamSink>(name, standardOutput);
}

std::unique_ptr<ExportSink> MemoryExportHost::openFile(
    const std::string& path, OutputPlaceCheck check,
    const OpenedFileCheck& opened) {
  const std::string key = MemoryHostDirectory::KeyOf(path);
  if (files_.devices.count(key) != 0) {
    opened([&] { return files_.identity({nullptr, path}); });
    auto& sink = files_.outputs[key];
    // The first opening creates the device's sink and later ones reuse it, so their output adds
    // up.
    if (!sink) sink = std::make_shared<MemorySink>();
    sink->characterDevice = true;
    return std::make_unique<StreamSink>(path, sink->bytes);
  }
  // The folder must exist and must not itself be a plain file.
  if (files_.entry({nullptr, MemoryHostDirectory::FolderOf(key)}) !=
          HostEntry::kPresent ||
      files_.files.count(MemoryHostDirectory::FolderOf(key)) != 0) {
    throw RunError(HostFileMessage(path, HostFault::kNoSuchFile));
  }
  // A path that is present but is neither a stored file nor an output can only be a folder here.
  if (files_.entry({nullptr, path}) == HostEntry::kPresent &&
      files_.files.count(key) == 0 && files_.outputs.count(key) == 0) {
    throw RunError(HostFileMessage(path, HostFault::kIsAFolder));
  }
  auto sink = std::make_unique<ReplacingSink>(files_, path, std::move(check));
  // A refused place fails at opening, before anything is written; commit() checks again.
  sink->checkPlace();
  return sink;
}

}  // namespace rollcall::testing

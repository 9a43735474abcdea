#pragma once

#include <string_view>

namespace rollcall {

// Where a print channel's bytes go: standard output, the printer, a file.
// Errors are thrown as RunError with the program's message for them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Passes all of `bytes` on, or throws.
  virtual void write(std::string_view bytes) = 0;

  // Finishes the output: everything written is delivered, nothing is added.
  // Throws when the last bytes cannot be delivered. Idempotent.
  virtual void close() {}

  // True for a character device rather than a disk file: a file channel on
  // it delivers its buffer at the end of every statement.
  virtual bool isCharacterDevice() const { return false; }
};

}  // namespace rollcall

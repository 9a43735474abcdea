#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_sink.h"
#include "platform/run_error.h"

namespace rollcall::testing {

// Keeps every byte written, and each write call apart, so tests can check
// both the bytes and how they were delivered.
class MemorySink : public ByteSink {
 public:
  void write(std::string_view data) override {
    if (!failWith.empty()) throw RunError(failWith);
    bytes.append(data);
    writes.emplace_back(data);
  }
  void close() override { closed = true; }
  bool writesEachStatementAtOnce() const override { return characterDevice; }

  std::string bytes;
  std::vector<std::string> writes;
  bool closed = false;
  bool characterDevice = false;
  std::string failWith;  // when set, every write throws this message
};

}  // namespace rollcall::testing

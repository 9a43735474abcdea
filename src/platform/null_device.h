#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/random_access_file.h"

namespace rollcall {

// The device NUL written to: takes everything, keeps nothing.
class NullSink : public ByteSink {
 public:
  void write(std::string_view) override {}
  bool writesEachStatementAtOnce() const override { return true; }
};

// The device NUL opened as a board file: it holds no bytes.
class EmptyFile : public RandomAccessFile {
 public:
  std::int64_t length() override { return 0; }
  void readAt(std::int64_t, std::span<char> out) override {
    for (char& byte : out) byte = '\0';
  }
};

}  // namespace rollcall

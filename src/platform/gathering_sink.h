#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// Gathers bytes into fewer, larger writes. The bytes and their order are
// those written; only the number of writes changes. What is gathered goes
// out when the buffer fills, at every flush or close (the run asks for one
// at every ending and before every wait) and, for a terminal, at the end of
// every print statement, so that the screen shows each statement whole as
// it ends. Standard output redirected to a file or a pipe gathers a few KB.
//
// The wrapped sink is not owned and must outlive this one.
class GatheringSink : public ByteSink {
 public:
  enum class Delivery { kEveryStatement, kWhenFull };

  static constexpr std::size_t kCapacity = 4096;

  GatheringSink(ByteSink& sink, Delivery delivery)
      : sink_(&sink), delivery_(delivery) {}
  GatheringSink(const GatheringSink&) = delete;
  GatheringSink& operator=(const GatheringSink&) = delete;

  void write(std::string_view bytes) override;
  void endStatement() override;
  void flush() override;
  void close() override;
  bool isCharacterDevice() const override { return sink_->isCharacterDevice(); }

 private:
  ByteSink* sink_;
  Delivery delivery_;
  std::array<char, kCapacity> buffer_;
  std::size_t used_ = 0;
};

}  // namespace rollcall

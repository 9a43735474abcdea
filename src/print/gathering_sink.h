#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// Gathers bytes into fewer, larger writes. The bytes and their order are
// those written; only the number of writes changes. What is gathered goes
// out when the buffer fills and at every flush or close (the run asks for
// one at every ending, before every wait and the sort, and before the
// report's first bytes). Standard output redirected to a file or a pipe
// gathers a few KB (kWhenFull).
//
// A terminal (kByTime) also gets every statement that ends its line at
// once, so each status line shows whole as it ends, and the statements that
// leave their line open (the counters redrawn in place, one a record) at
// most every kScreenInterval: the screen still follows the counter, at the
// rate it is shown, without a write for every record.
//
// The wrapped sink is not owned and must outlive this one.
class GatheringSink : public ByteSink {
 public:
  enum class Delivery { kByTime, kWhenFull };
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::size_t kCapacity = 4096;
  // About one frame of a screen.
  static constexpr std::chrono::nanoseconds kScreenInterval{16'666'667};

  // `clock` gives the time for kByTime; by default the steady clock.
  GatheringSink(ByteSink& sink, Delivery delivery, Clock clock = {})
      : sink_(&sink), delivery_(delivery), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
    mayHoldGathered_ = sink.mayHoldGathered();
  }
  GatheringSink(const GatheringSink&) = delete;
  GatheringSink& operator=(const GatheringSink&) = delete;

  void write(std::string_view bytes) override;
  void endStatement(StatementEnd end) override;
  void writeOpenStatement(std::string_view bytes) override;
  void flush() override;
  void close() override;
  bool writesEachStatementAtOnce() const override {
    return sink_->writesEachStatementAtOnce();
  }

 private:
  // Out of line: the common write, which fits, stays short.
  void writeBeyondRoom(std::string_view bytes);
  // Copies `bytes` behind the gathered ones; the common write.
  [[gnu::always_inline]] inline void append(std::string_view bytes);
  void markDelivered();
  // flush when bytes are gathered.
  [[gnu::noinline]] void deliverAndFlush();

  ByteSink* sink_;
  Delivery delivery_;
  Clock clock_;
  // When gathered bytes last went out to a terminal, once they have.
  bool delivered_ = false;
  std::chrono::steady_clock::time_point lastDelivery_;
  std::array<char, kCapacity> buffer_;
  std::size_t used_ = 0;
  // For a terminal: where the statement under way starts in the buffer.
  std::size_t statementStart_ = 0;
};

}  // namespace rollcall

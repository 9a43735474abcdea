#pragma once

#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/output_gate.h"

namespace rollcall {

// Holds back what is written until it is known where the bytes may go:
// standard output may be open on one of the board's files, which are never
// written, and which they are is known only once the board has been read.
// release() sends what was held and passes everything on from then on;
// discard() drops it and everything after. The wrapped sink is not owned
// and must outlive this one.
class HeldSink : public ByteSink, public OutputGate {
 public:
  // A few KB are set aside at once, so that holding the run's first lines
  // takes no memory later, when there may be none.
  static constexpr std::size_t kReserved = 8192;

  explicit HeldSink(ByteSink& sink);

  void write(std::string_view bytes) override;
  void endStatement(StatementEnd end) override;
  void flush() override;
  void close() override;
  bool writesEachStatementAtOnce() const override {
    return sink_.writesEachStatementAtOnce();
  }

  // Whether bytes are still held back, neither released nor discarded.
  bool holding() const { return state_ == State::kHolding; }
  void release() override;
  void discard() override;

 private:
  enum class State { kHolding, kPassing, kDropping };

  ByteSink& sink_;
  State state_ = State::kHolding;
  std::string held_;
};

}  // namespace rollcall

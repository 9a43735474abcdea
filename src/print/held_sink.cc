/*
 * One state steers the calls: bytes gather in a string while holding, go straight to the wrapped
 * sink once passing, and vanish once dropping.
 */
#include "print/held_sink.h"

#include <utility>

namespace rollcall {

HeldSink::HeldSink(ByteSink& sink) : sink_(sink) { held_.reserve(kReserved); }

void HeldSink::write(std::string_view bytes) {
  switch (state_) {
    case State::kHolding:
      held_.append(bytes);
      return;
    case State::kPassing:
      sink_.write(bytes);
      return;
    case State::kDropping:
      return;
  }
}

void HeldSink::endStatement(StatementEnd end) {
  // Statement ends met while holding are not recorded, so release() does not replay them.
  if (state_ == State::kPassing) sink_.endStatement(end);
}

void HeldSink::flush() {
  if (state_ == State::kPassing) sink_.flush();
}

void HeldSink::close() {
  if (state_ == State::kPassing) sink_.close();
}

void HeldSink::release() {
  if (state_ != State::kHolding) return;
  // Changed before the write, so that if it throws, a second release() sends nothing twice.
  state_ = State::kPassing;
  const std::string held = std::exchange(held_, std::string());
  if (!held.empty()) sink_.write(held);
}

void HeldSink::discard() {
  state_ = State::kDropping;
  held_.clear();
}

}  // namespace rollcall

#include "platform/gathering_sink.h"

#include <cstring>

namespace rollcall {

void GatheringSink::write(std::string_view bytes) {
  if (bytes.size() > kCapacity - used_) {
    writeBeyondRoom(bytes);
    return;
  }
  // Most writes are a statement or an item that fits.
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void GatheringSink::writeBeyondRoom(std::string_view bytes) {
  if (statementStart_ > 0) {
    // A terminal gets whole statements: the ones ended go out, the one
    // under way stays gathered.
    // The ended ones leave the buffer even when the write fails, so that
    // nothing is written twice.
    struct Shift {
      GatheringSink& sink;
      std::size_t ended;
      ~Shift() {
        sink.used_ -= ended;
        std::memmove(sink.buffer_.data(), sink.buffer_.data() + ended,
                     sink.used_);
      }
    } shift{*this, statementStart_};
    statementStart_ = 0;
    markDelivered();
    sink_->write(std::string_view(buffer_.data(), shift.ended));
  }
  if (bytes.size() <= kCapacity - used_) {
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  flush();
  // Whatever would fill the buffer by itself goes out as it is.
  if (bytes.size() >= kCapacity) {
    sink_->write(bytes);
    return;
  }
  std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void GatheringSink::endStatement(StatementEnd end) {
  if (delivery_ != Delivery::kByTime || used_ == 0) return;
  statementStart_ = used_;
  if (end == StatementEnd::kLineEnded) {
    flush();
    return;
  }
  // An open statement waits for the next frame of the screen, or for the
  // next statement that ends its line, whichever comes first.
  if (!delivered_ || clock_() - lastDelivery_ >= kScreenInterval) flush();
}

void GatheringSink::flush() {
  if (used_ > 0) {
    // Emptied before the write: nothing is written twice when it fails.
    const std::size_t used = used_;
    used_ = 0;
    statementStart_ = 0;
    markDelivered();
    sink_->write(std::string_view(buffer_.data(), used));
  }
  sink_->flush();
}

void GatheringSink::markDelivered() {
  if (delivery_ != Delivery::kByTime) return;
  lastDelivery_ = clock_();
  delivered_ = true;
}

void GatheringSink::close() {
  flush();
  sink_->close();
}

}  // namespace rollcall

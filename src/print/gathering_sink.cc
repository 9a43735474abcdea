#include "print/gathering_sink.h"

#include <cstring>

#include "bytes/short_copy.h"

namespace rollcall {

void GatheringSink::append(std::string_view bytes) {
  // Most writes are a statement or an item that fits; the console's
  // counter, one a record, is a few dozen bytes. The count goes first, so
  // that the copy is the last step either way and the call keeps no frame.
  mayHoldGathered_ = true;
  char* to = buffer_.data() + used_;
  used_ += bytes.size();
  CopyText(to, bytes.data(), bytes.size());
}

void GatheringSink::write(std::string_view bytes) {
  if (bytes.size() > kCapacity - used_) {
    writeBeyondRoom(bytes);
    return;
  }
  append(bytes);
}

void GatheringSink::writeOpenStatement(std::string_view bytes) {
  // Both calls bound here, where they can be taken inline.
  GatheringSink::write(bytes);
  GatheringSink::endStatement(StatementEnd::kLineOpen);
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
    mayHoldGathered_ = true;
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
  mayHoldGathered_ = true;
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
  // With nothing gathered, only the wrapped sink's; once that has nothing
  // to do either, the report's channel no longer asks for one before each
  // of its blocks (mayHoldGathered).
  if (used_ > 0) {
    deliverAndFlush();
    return;
  }
  sink_->flush();
  mayHoldGathered_ = sink_->mayHoldGathered();
}

void GatheringSink::deliverAndFlush() {
  // Emptied before the write: nothing is written twice when it fails.
  const std::size_t used = used_;
  used_ = 0;
  statementStart_ = 0;
  markDelivered();
  sink_->write(std::string_view(buffer_.data(), used));
  sink_->flush();
  mayHoldGathered_ = sink_->mayHoldGathered();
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

#include "platform/gathering_sink.h"

#include <cstring>

namespace rollcall {

void GatheringSink::write(std::string_view bytes) {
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

void GatheringSink::endStatement() {
  if (delivery_ == Delivery::kEveryStatement) flush();
}

void GatheringSink::flush() {
  if (used_ > 0) {
    // Emptied before the write: nothing is written twice when it fails.
    const std::size_t used = used_;
    used_ = 0;
    sink_->write(std::string_view(buffer_.data(), used));
  }
  sink_->flush();
}

void GatheringSink::close() {
  flush();
  sink_->close();
}

}  // namespace rollcall

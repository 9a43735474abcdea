#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// The UTF-8 form of one code page 437 byte as a channel hands it on: ASCII
// as it stands; 0x7F and 0x80 to 0xFF as their code page 437 characters
// (0x7F is the house sign that the column count takes it for); carriage
// return, line feed, form feed and backspace as they stand; empty for NUL and
// the other control bytes, which take no column.
std::string_view Cp437CharacterAsUtf8(unsigned char byte);

// The UTF-8 form of the character that a code page 437 byte shows on the
// screen, for data handed to other programs: 0x01 to 0x1F as their graphics
// (U+263A, U+263B, U+2665, ...), 0x7F as the house sign, 0x80 to 0xFF as
// above, ASCII as it stands; empty for NUL alone.
std::string_view Cp437GlyphAsUtf8(unsigned char byte);

// Lies between a print channel and the sink its bytes go to, and passes the
// bytes on in UTF-8 (Cp437CharacterAsUtf8). The channel counts its columns
// on the bytes it writes, so a line keeps its layout in both forms.
//
// kAsWritten: each write is passed on at once as one write, for the
// console, the printer and a character device. kInBlocks: a disk file, which
// receives whole 512-byte blocks and, when closed, the rest.
class Cp437Utf8Sink : public ByteSink {
 public:
  enum class Delivery { kAsWritten, kInBlocks };
  static constexpr std::size_t kBlockSize = 512;

  // `target` is not owned and must outlive this sink.
  Cp437Utf8Sink(ByteSink& target, Delivery delivery);
  Cp437Utf8Sink(std::unique_ptr<ByteSink> target, Delivery delivery);

  void write(std::string_view bytes) override;
  void endStatement(StatementEnd end) override { target_->endStatement(end); }
  // A disk file's partial block waits for the close: the file still gets
  // whole blocks.
  void flush() override { target_->flush(); }
  // Delivers what a block still holds, then closes the target.
  void close() override;
  bool writesEachStatementAtOnce() const override {
    return target_->writesEachStatementAtOnce();
  }

 private:
  std::unique_ptr<ByteSink> owned_;
  ByteSink* target_;
  Delivery delivery_;
  std::string converted_;
};

}  // namespace rollcall

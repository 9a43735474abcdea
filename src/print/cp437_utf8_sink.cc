/*
 * Converts code page 437 bytes to UTF-8 through two 256-entry tables built at compile time, one
 * for channel output and one for screen glyphs. The sink converts each write into converted_, then
 * either hands the result to its target at once or holds it until whole blocks have gathered. In
 * block mode the remainder leaves only in close(), so the sink must be closed for the last bytes
 * to arrive.
 */
#include "print/cp437_utf8_sink.h"

#include <array>
#include <cstdint>

namespace rollcall {

namespace {

// The characters of code page 437 from 0x80 to 0xFF.
constexpr std::array<std::uint16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

constexpr std::uint16_t kHouse = 0x2302;  // what 0x7F shows as

// The graphics that code page 437 shows for 0x01 to 0x1F (0x00 shows none).
constexpr std::array<std::uint16_t, 32> kLowGraphics = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
};

// Three bytes are enough for any 16-bit code; length 0 marks a byte that yields no output.
struct Utf8Form {
  std::array<char, 3> bytes{};
  std::uint8_t length = 0;
};

// Picks one, two or three bytes by the size of the code: 0x00E9 becomes C3 A9, 0x2502 becomes E2
// 94 82.
constexpr Utf8Form Encode(std::uint16_t code) {
  Utf8Form form;
  if (code < 0x80) {
    form.bytes[0] = static_cast<char>(code);
    form.length = 1;
  } else if (code < 0x800) {
    form.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    form.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    form.length = 2;
  } else {
    form.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    form.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    form.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    form.length = 3;
  }
  return form;
}

constexpr bool KeptControl(unsigned byte) {
  return byte == '\r' || byte == '\n' || byte == '\f' || byte == '\b';
}

// NUL and the control bytes that are not kept match no branch, so their entries stay at length 0
// and vanish from the output.
constexpr std::array<Utf8Form, 256> MakeTable() {
  std::array<Utf8Form, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte >= 0x80) {
      table[byte] = Encode(kUpperHalf[byte - 0x80]);
    } else if (byte == 0x7F) {
      table[byte] = Encode(kHouse);
    } else if (byte >= 0x20 || KeptControl(byte)) {
      table[byte] = Encode(static_cast<std::uint16_t>(byte));
    }
  }
  return table;
}

constexpr std::array<Utf8Form, 256> kTable = MakeTable();

constexpr std::array<Utf8Form, 256> MakeGlyphTable() {
  std::array<Utf8Form, 256> table = MakeTable();
  // Starts at 1 because Encode(0) would give a one-byte NUL, while entry 0 must stay empty. The
  // kept controls are replaced too: 0x0D becomes U+266A here.
  for (unsigned byte = 1; byte < 0x20; ++byte) {
    table[byte] = Encode(kLowGraphics[byte]);
  }
  return table;
}

constexpr std::array<Utf8Form, 256> kGlyphTable = MakeGlyphTable();

void AppendConverted(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // 0x7F is left to the table, since it turns into three bytes.
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
      continue;
    }
    const Utf8Form& form = kTable[byte];
    out.append(form.bytes.data(), form.length);
  }
}

}  // namespace

// The view points into a static table, so it stays valid throughout the program.
std::string_view Cp437CharacterAsUtf8(unsigned char byte) {
  const Utf8Form& form = kTable[byte];
  return std::string_view(form.bytes.data(), form.length);
}

std::string_view Cp437GlyphAsUtf8(unsigned char byte) {
  const Utf8Form& form = kGlyphTable[byte];
  return std::string_view(form.bytes.data(), form.length);
}

Cp437Utf8Sink::Cp437Utf8Sink(ByteSink& target, Delivery delivery)
    : target_(&target), delivery_(delivery) {}

// owned_ is declared before target_, so it already holds the sink when owned_.get() is read.
Cp437Utf8Sink::Cp437Utf8Sink(std::unique_ptr<ByteSink> target,
                             Delivery delivery)
    : owned_(std::move(target)), target_(owned_.get()), delivery_(delivery) {}

void Cp437Utf8Sink::write(std::string_view bytes) {
  if (delivery_ == Delivery::kAsWritten) {
    // Cleared before use, so bytes left by a write that threw are not sent again.
    converted_.clear();
    AppendConverted(bytes, converted_);
    if (!converted_.empty()) target_->write(converted_);
    return;
  }
  AppendConverted(bytes, converted_);
  if (converted_.size() < kBlockSize) return;
  // Whole blocks go out; the rest waits for more. Taken out of the buffer
  // before they are written: nothing is retried when a write fails.
  const std::size_t whole = converted_.size() - converted_.size() % kBlockSize;
  // With 1300 bytes gathered, whole is 1024: two blocks go out and 276 bytes stay. Blocks are cut
  // by byte count, so a character's bytes may be split between two writes.
  const std::string blocks = converted_.substr(0, whole);
  converted_.erase(0, whole);
  for (std::size_t at = 0; at < whole; at += kBlockSize) {
    target_->write(std::string_view(blocks).substr(at, kBlockSize));
  }
}

void Cp437Utf8Sink::close() {
  if (delivery_ == Delivery::kInBlocks && !converted_.empty()) {
    const std::string rest = std::move(converted_);
    // A moved-from string has unspecified contents; clearing it keeps a second close from writing
    // them.
    converted_.clear();
    target_->write(rest);
  }
  target_->close();
}

}  // namespace rollcall

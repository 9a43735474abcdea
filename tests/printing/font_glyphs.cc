/*
 * Reads a font's cmap table in reverse, from glyph number to character, and uses the result to
 * turn glyph numbers back into text. GlyphCharacters() picks one Unicode subtable and passes it to
 * the reader for its format; both readers fill the map through AddCharacter(). TranslateGlyphs()
 * decodes its input with Utf8Characters() and looks the codes up in that map, and Utf8() encodes
 * characters as bytes again.
 */
#include "printing/font_glyphs.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace rollcall::testing {

namespace {

struct Bytes {
  std::string data;
  // Font numbers are big-endian: bytes 01 02 give 258. A read past the end gives 0, so a count
  // missing from a truncated file means no entries.
  std::uint32_t u16(std::size_t at) const {
    if (at + 2 > data.size()) return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at]))
               << 8 |
           static_cast<unsigned char>(data[at + 1]);
  }
  std::uint32_t u32(std::size_t at) const {
    return u16(at) << 16 | u16(at + 2);
  }
};

void AddCharacter(std::map<char32_t, char32_t>& glyphs, std::uint32_t glyph,
                  std::uint32_t character) {
  // Glyph 0 is the font's missing-glyph shape and identifies no character.
  if (glyph == 0) return;
  // Several characters may share a glyph; the first (lowest) is kept.
  glyphs.emplace(glyph, character);
}

void ReadFormat4(const Bytes& font, std::size_t table,
                 std::map<char32_t, char32_t>& glyphs) {
  // The table stores twice the segment count. Four parallel arrays follow the 14-byte header, with
  // two padding bytes after the first: for two segments they start at 14, 20, 24 and 28.
  const std::uint32_t segments = font.u16(table + 6) / 2;
  const std::size_t ends = table + 14;
  const std::size_t starts = ends + 2 * segments + 2;
  const std::size_t deltas = starts + 2 * segments;
  const std::size_t offsets = deltas + 2 * segments;
  for (std::uint32_t s = 0; s < segments; ++s) {
    const std::uint32_t end = font.u16(ends + 2 * s);
    const std::uint32_t start = font.u16(starts + 2 * s);
    const std::uint32_t delta = font.u16(deltas + 2 * s);
    const std::size_t offsetAt = offsets + 2 * s;
    const std::uint32_t offset = font.u16(offsetAt);
    // 0xFFFF is left out because the closing segment of the table uses it as an end mark.
    for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
      std::uint32_t glyph;
      if (offset == 0) {
        // The sum wraps at 16 bits, which lets a delta act as negative: character 0x41 with delta
        // 0xFFE3 gives glyph 0x24.
        glyph = (c + delta) & 0xFFFF;
      } else {
        // The offset counts bytes from its own place in the array, so offset 4 and the second
        // character of a segment read at offsetAt + 6. A zero found there means no glyph and must
        // not get the delta.
        glyph = font.u16(offsetAt + offset + 2 * (c - start));
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      AddCharacter(glyphs, glyph, c);
    }
  }
}

void ReadFormat12(const Bytes& font, std::size_t table,
                  std::map<char32_t, char32_t>& glyphs) {
  const std::uint32_t groups = font.u32(table + 12);
  for (std::uint32_t g = 0; g < groups; ++g) {
    // Groups of 12 bytes follow a 16-byte header. A group from 0x20 with first glyph 3 maps glyph
    // 36 to 0x41.
    const std::size_t at = table + 16 + 12 * g;
    const std::uint32_t start = font.u32(at), end = font.u32(at + 4);
    const std::uint32_t glyph = font.u32(at + 8);
    // The second condition caps a group at 65536 characters, so a damaged end value cannot make
    // the loop run on.
    for (std::uint32_t c = start; c <= end && c - start < 0x10000; ++c) {
      AddCharacter(glyphs, glyph + (c - start), c);
    }
  }
}

}  // namespace

std::map<char32_t, char32_t> GlyphCharacters(
    const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes font{std::string(std::istreambuf_iterator<char>(in), {})};
  std::map<char32_t, char32_t> glyphs;
  const std::uint32_t tables = font.u16(4);
  std::size_t cmap = 0;
  for (std::uint32_t t = 0; t < tables; ++t) {
    // Table records of 16 bytes follow the 12-byte file header; each holds a tag, a checksum, an
    // offset and a length, hence the offset at 8.
    const std::size_t entry = 12 + 16 * t;
    if (font.data.compare(entry, 4, "cmap") == 0) cmap = font.u32(entry + 8);
  }
  // Zero can mark a missing table because the file header occupies that position.
  if (cmap == 0) return glyphs;
  // The full Unicode map when there is one, else the basic plane's.
  std::size_t format4 = 0, format12 = 0;
  const std::uint32_t subtables = font.u16(cmap + 2);
  for (std::uint32_t s = 0; s < subtables; ++s) {
    const std::size_t entry = cmap + 4 + 8 * s;
    const std::uint32_t platform = font.u16(entry);
    const std::uint32_t encoding = font.u16(entry + 2);
    // Subtable offsets count from the start of the cmap table, not of the file.
    const std::size_t table = cmap + font.u32(entry + 4);
    const std::uint32_t format = font.u16(table);
    // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 covers the basic plane and 10
    // the full range.
    const bool unicode =
        platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode) continue;
    if (format == 12 && format12 == 0) format12 = table;
    if (format == 4 && format4 == 0) format4 = table;
  }
  if (format12 != 0) {
    ReadFormat12(font, format12, glyphs);
  } else if (format4 != 0) {
    ReadFormat4(font, format4, glyphs);
  }
  return glyphs;
}

std::u32string Utf8Characters(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80   ? 1
                         : byte < 0xE0 ? 2
                         : byte < 0xF0 ? 3
                                       : 4;
    // The shift leaves only the payload bits of the lead byte: for length 3 the mask is 0x0F, so
    // E2 82 AC becomes 2, then 0x82, then 0x20AC.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    // A sequence cut off by the end of the text yields a code from the bytes present.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    out.push_back(code);
  }
  return out;
}

std::u32string TranslateGlyphs(const std::string& text,
                               const std::map<char32_t, char32_t>& glyphs) {
  std::u32string out;
  for (const char32_t code : Utf8Characters(text)) {
    // Layout that pdftotext adds itself passes as it is.
    if (code == ' ' || code == '\n' || code == '\f') {
      out.push_back(code);
      continue;
    }
    const auto found = glyphs.find(code);
    // An unknown glyph becomes one replacement character, so it stays visible in a comparison and
    // later characters keep their positions.
    out.push_back(found == glyphs.end() ? U'\uFFFD' : found->second);
  }
  return out;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the upper bits go into the lead byte, the low six into the next.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace rollcall::testing

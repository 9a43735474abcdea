#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace rollcall::testing {

// Glyph number to character, from the character map (cmap table) of a
// TrueType or OpenType font file: the spooler's text filter embeds its font
// without the map from glyphs back to text, so pdftotext prints glyph
// numbers, and this turns them back into characters. Empty when the file
// holds no Unicode character map.
std::map<char32_t, char32_t> GlyphCharacters(const std::filesystem::path& font);

// `text` as pdftotext gives it for such a font (each glyph number as a
// character, UTF-8), with every glyph number replaced by its character.
std::u32string TranslateGlyphs(const std::string& text,
                               const std::map<char32_t, char32_t>& glyphs);

// The characters of UTF-8 `text`.
std::u32string Utf8Characters(const std::string& text);

// The UTF-8 form of `text`.
std::string Utf8(const std::u32string& text);

}  // namespace rollcall::testing

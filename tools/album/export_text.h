// The reader's export turned into text a browser can show: code page 437
// glyphs as the screen draws them, in UTF-8, one line per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The character glyph g shows on the screen, in UTF-8. Glyph 00h draws
// nothing: it is a space.
void AppendGlyphUtf8(uint8_t glyph, std::string& out);
std::string GlyphsToUtf8(const uint8_t* glyphs, size_t count);

// The export of an article (its bytes as ExportArticle wrote them) as UTF-8
// text with LF line ends. pages are the article's page_count TextPage
// records the export was written from: glyphs 0Dh and 0Ah are characters
// like any other, so a CR LF pair inside a line is told from a line end by
// the page text. False when the bytes are not such an export.
bool ExportToText(const uint8_t* pages, int32_t page_count, std::string_view exported,
                  std::string& text);

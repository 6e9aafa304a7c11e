// Font resources: the bitmap fonts with grey levels that emulated windows
// draw text with. A font file begins with a header of HeaderSize bytes
// (big-endian numbers) and holds its glyph data after it:
//
//   0 HeaderSize, 1-4 "qzfn", 5 Format, 6-9 Size, 10 Start, 11 End,
//   12 Width, 13 Height, 14-15 Reserved; glyphs from offset HeaderSize.
//
// Format 2: one Width x Height grey glyph per code from 0 upward (0 is the
// background, 255 the foreground); Format 0: data that is not grey. Formats
// 102 and 100 are those two packed as an LZW stream; loading unpacks them.
// A font with empty Data is no font.
//
//   t_Font f = t_LoadFontResource("MenloRegular 8x16.font");
//   if (!f.Data.empty()) draw glyph c from &f.Data[c * f.Width * f.Height];
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

struct t_Font {
  int64_t HeaderSize = 16;            // header bytes in the file
  std::vector<uint8_t> Identifier;    // the file's four identifier bytes
  int64_t Format = 0;                 // 0, 2 (grey), 100 or 102 (packed)
  int64_t Size = 0;                   // the file's size field; kept, unused
  uint8_t Start = 0;                  // first code drawn
  uint8_t End = 0;                    // last code drawn
  int64_t Width = 0;                  // glyph cell width in pixels
  int64_t Height = 0;                 // glyph cell height in pixels
  int64_t Reserved = 0;               // the file's reserved field; kept, unused
  std::vector<uint8_t> Data;          // glyph data; empty = no font

  bool operator==(const t_Font&) const = default;
};

// The identifier a font file must carry: the four bytes "qzfn".
const std::vector<uint8_t>& t_FontIdentifier();

// HeaderSize 16, the identifier, every number 0, no data.
t_Font t_EmptyFont();

// A copy with a packed font (Format 102 or 100) unpacked to Format 2 or 0.
// Unpacking that fails leaves the data empty.
t_Font t_UnpackFont(const t_Font& font);

// Reads the named font file from the resources folder. A font that cannot be
// loaded comes back with empty Data after one diagnostic line.
t_Font t_LoadFontResource(const std::string& name);

// The same from an explicit path; `name` is the name the messages show.
t_Font t_LoadFontFile(const std::string& path, const std::string& name);

}  // namespace tav

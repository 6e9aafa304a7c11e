// Font resources: reading a font file into a t_Font and unpacking packed
// fonts. Every length in the file is checked before it is used, so a short
// or corrupt file is refused with one line instead of being read past its end.
#include "screen/font.h"

#include "platform/platform.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/lzw.h"

namespace tav {

namespace {

// The fixed fields end at offset 13; the reserved field (14-15) is optional.
constexpr int64_t kMinHeaderSize = 14;
// 256 glyphs of at most 255 x 255 pixels: no font unpacks to more.
constexpr int64_t kMaxFontData = int64_t{256} * 255 * 255;

t_Font refused(int64_t headersize, std::vector<uint8_t> identifier) {
  t_Font font = t_EmptyFont();
  font.HeaderSize = headersize;
  font.Identifier = std::move(identifier);
  return font;
}

uint32_t bigendian32at(const std::vector<uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

}  // namespace

const std::vector<uint8_t>& t_FontIdentifier() {
  static const std::vector<uint8_t> identifier = {'q', 'z', 'f', 'n'};
  return identifier;
}

t_Font t_EmptyFont() {
  t_Font font;
  font.HeaderSize = 16;
  font.Identifier = t_FontIdentifier();
  return font;
}

t_Font t_UnpackFont(const t_Font& font) {
  t_Font out = font;
  if (font.Format != 102 && font.Format != 100) return out;
  out.Format = font.Format == 102 ? 2 : 0;
  if (!font.Data.empty()) {
    const std::string bytes = lzwunpackstream(font.Data, kMaxFontData).Elements;
    out.Data.assign(bytes.begin(), bytes.end());
  }
  return out;
}

t_Font t_LoadFontFile(const std::string& path, const std::string& name) {
  std::vector<uint8_t> file = getbinaryfromfile(path);
  if (file.empty()) {
    printstring("t_LoadFontResource: Could not load file „" + name + "“");
    return t_EmptyFont();
  }
  const int64_t headersize = file[0];
  const int64_t length = static_cast<int64_t>(file.size());
  if (length < headersize || headersize < kMinHeaderSize) {
    printstring("t_LoadFontResource: Invalid header size");
    return refused(headersize, t_FontIdentifier());
  }
  std::vector<uint8_t> identifier(file.begin() + 1, file.begin() + 5);
  if (identifier != t_FontIdentifier()) {
    printstring("t_LoadFontResource: Invalid file type");
    return refused(headersize, identifier);
  }
  t_Font font;
  font.HeaderSize = headersize;
  font.Identifier = identifier;
  font.Format = file[5];
  font.Size = bigendian32at(file, 6);
  font.Start = file[10];
  font.End = file[11];
  font.Width = file[12];
  font.Height = file[13];
  font.Reserved = length >= 16 ? (int64_t{file[14]} << 8) | file[15] : 0;
  font.Data.assign(file.begin() + headersize, file.end());
  const bool packed = font.Format == 102 || font.Format == 100;
  const bool hadData = !font.Data.empty();
  font = t_UnpackFont(font);
  if (font.Data.empty()) {
    // A header without glyphs is no font; packed glyphs that do not unpack are refused.
    if (packed && hadData) printstring("t_LoadFontResource: Invalid packed data");
    return font;
  }

  // Glyph output indexes the data by code, width and height: all must fit.
  if (font.Width == 0 || font.Height == 0) {
    printstring("t_LoadFontResource: Invalid glyph size");
    font.Data.clear();
  } else if (font.Format == 2 &&
             static_cast<int64_t>(font.Data.size()) < (int64_t{font.End} + 1) * font.Width * font.Height) {
    printstring("t_LoadFontResource: Glyph data too short");
    font.Data.clear();
  }
  return font;
}

t_Font t_LoadFontResource(const std::string& name) { return t_LoadFontFile(plat_resourcesDir() + name, name); }

}  // namespace tav

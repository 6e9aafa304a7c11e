// Text encodings of host files: UTF-16 with a byte-order mark and the
// single-byte fallback after UTF-8, Windows-1252 (with ISO Latin-1 for byte
// strings that stand for characters one to one), decoded to UTF-8 (UTF-8
// validation is isvalidutf8 in tools/text.h).
//
// Windows-1252 is ISO Latin-1 but for $80-$9F, where it has the euro sign,
// the typographic quotes, dashes and the ellipsis; the five bytes it leaves
// unassigned ($81, $8D, $8F, $90, $9D) stay the control characters of their
// numbers, as ISO Latin-1 reads them, so no byte is lost. A text that is no
// UTF-8 on a Linux machine is nearly always ISO-8859-1, -15 or Windows-1252,
// and Windows-1252 reads the first and most of the second.
//
//   if (!isvalidutf8(bytes)) text = windows1252toutf8(bytes);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// Bytes that begin with a UTF-16 byte-order mark ($FF $FE little-endian,
// $FE $FF big-endian) and go on as sound UTF-16 (whole units, surrogates in
// pairs), as UTF-8 without the mark; false for anything else.
bool utf16toutf8(std::string_view bytes, std::string& out);

// The Unicode scalar of one Windows-1252 byte.
char32_t windows1252tounicode(uint8_t byte);

// Bytes read as Windows-1252, or as ISO Latin-1, as UTF-8.
std::string windows1252toutf8(std::string_view bytes);
std::string latin1toutf8(std::string_view bytes);

}  // namespace tav

// Characters of the document. A byte is a character, but a character above
// U+00FF is held as the six bytes ESC hhhh GS and one above U+FFFF as two of
// them (a UTF-16 surrogate pair, twelve bytes). Lines wrap by bytes, so such
// a character may stand over two rows (over three at a narrow width); every
// walk of the document takes it as one character all the same: the cursor
// never stands inside one, deleting takes it whole, a search never matches
// part of it.
//
// TavoliaCharacterAt looks only at the bytes around a position (at most
// eleven back and eleven on, within the paragraph), never at the whole
// paragraph, so that keys in a long paragraph and replace-all stay linear.
// TavoliaCharacterInBytes answers the same for a paragraph held as one byte
// string, whatever rows it lies over.
//
//   const TavoliaSpan c = TavoliaCharacterAt(line, column);
//   if (c.Column != column || c.Line != line) ...   // inside a character
//   TavoliaDeleteChars(c.Length, true);                // the whole of it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

// A document position and a length in bytes from it, along the rows of its
// paragraph.
struct TavoliaSpan {
  int64_t Line;
  int64_t Column;
  int64_t Length;
};

// The character that the byte at (line, column) of `lines` (a line model of
// `count` lines, rows full at TavoliaTextWidth) belongs to: where it begins
// and its length. A position past the line's bytes (a paragraph end, or
// nothing) gives itself with length 0.
TavoliaSpan TavoliaCharacterIn(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column);
// The same in the document.
TavoliaSpan TavoliaCharacterAt(int64_t line, int64_t column);

// Whether a character begins at (line, column) of `lines` (a paragraph end
// and a row's end count as a beginning): no character stands over it.
bool TavoliaCharacterBoundary(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column);

// How far a byte of a character can lie from the character's first byte:
// the bytes that decide where a character begins and ends lie within this
// many bytes before and after the byte asked about.
constexpr int64_t TavoliaCharacterReach = 11;

// A character of a paragraph's bytes: the index of its first byte (from 0)
// and its length.
struct TavoliaByteSpan {
  size_t Start;
  size_t Length;
};
// The character that byte `at` of `bytes` belongs to. `bytes` is a
// paragraph's bytes, or a piece of them that holds at least
// TavoliaCharacterReach bytes on each side of `at` (fewer only where the
// paragraph begins or ends). An index past the end gives itself with length 0.
TavoliaByteSpan TavoliaCharacterInBytes(std::string_view bytes, size_t at);
// Whether a character begins at byte `at` of `bytes` (as above); the end of
// the bytes counts as a beginning.
bool TavoliaBoundaryInBytes(std::string_view bytes, size_t at);

// The position `bytes` bytes on from (line, column) along the paragraph's
// full rows: a column beyond a full row goes on in the next row.
TavoliaSpan TavoliaAdvance(int64_t line, int64_t column, int64_t bytes);
// The bytes from `from` up to `to` in the same paragraph (0 when `to` is
// not after it).
int64_t TavoliaBytesBetween(int64_t fromLine, int64_t fromColumn, int64_t toLine, int64_t toColumn);

// The bytes at the start of `line` that belong to a character begun on a
// row above (0 when a character begins there): a walk that starts at this
// row, or adds bytes in front of it, begins behind them.
int64_t TavoliaTailBytes(int64_t line);

// Where the cursor goes for a placement at (line, column): there, unless it
// lies inside a character; then the character's start when that is on the
// same row, else just after the character.
TavoliaSpan TavoliaCursorPlace(int64_t line, int64_t column);
// The character before the cursor position (line, column): its start and
// length; a paragraph end before a row's start gives that end with length 0.
// Line 0 when there is nothing before.
TavoliaSpan TavoliaCharacterBefore(int64_t line, int64_t column);

}  // namespace tav

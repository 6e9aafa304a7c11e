// Characters of the document: which bytes around a position make up one.
#include "wordprocessor/characters.h"

#include <algorithm>
#include <array>
#include <utility>

#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kGs = 29;
constexpr int kEscapeBytes = 6;
// The farthest a byte of a character lies from its start: the last byte of
// a surrogate pair.
constexpr int kReach = 2 * kEscapeBytes - 1;
static_assert(kReach == TavoliaCharacterReach);

int64_t sizeOf(const std::vector<Text>& lines, int64_t count, int64_t line) {
  if (line < 1 || line > count || line >= static_cast<int64_t>(lines.size())) return 0;
  return lines[static_cast<size_t>(line)].size();
}

bool isFull(const std::vector<Text>& lines, int64_t count, int64_t line) {
  return sizeOf(lines, count, line) >= TavoliaTextWidth;
}

// The bytes around one position of a paragraph, with the position of each.
struct Neighbourhood {
  std::array<uint8_t, 2 * kReach + 1> bytes{};
  std::array<int64_t, 2 * kReach + 1> line{}, column{};
  int size = 0;
  int target = 0;  // index of the position asked about
};

Neighbourhood around(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column) {
  // Back to at most kReach bytes before, staying in the paragraph: a row
  // start continues the row above only when that one is full.
  int64_t l = line, c = column;
  int back = 0;
  while (back < kReach) {
    if (c > 1) {
      --c;
    } else if (l > 1 && isFull(lines, count, l - 1)) {
      --l;
      c = sizeOf(lines, count, l);
    } else {
      break;
    }
    ++back;
  }
  Neighbourhood n;
  n.target = back;
  while (n.size < 2 * kReach + 1) {
    const int64_t size = sizeOf(lines, count, l);
    if (c > size) {
      if (size < TavoliaTextWidth || l >= count) break;
      ++l;
      c = 1;
      continue;
    }
    n.bytes[static_cast<size_t>(n.size)] = lines[static_cast<size_t>(l)].at0(static_cast<size_t>(c - 1));
    n.line[static_cast<size_t>(n.size)] = l;
    n.column[static_cast<size_t>(n.size)] = c;
    ++n.size;
    ++c;
  }
  return n;
}

// The value of the escape ESC hhhh GS that starts at index k of the `size`
// bytes, or -1.
int32_t escapeAt(const uint8_t* bytes, int size, int k) {
  if (k < 0 || k + kEscapeBytes > size) return -1;
  if (bytes[k] != kEsc || bytes[k + 5] != kGs) return -1;
  int32_t value = 0;
  for (int d = 1; d <= 4; ++d) {
    const int64_t digit = hexvaluetable[bytes[k + d]];
    if (digit < 0) return -1;
    value = value * 16 + static_cast<int32_t>(digit);
  }
  return value;
}

bool isHigh(int32_t v) { return v >= 0xD800 && v <= 0xDBFF; }
bool isLow(int32_t v) { return v >= 0xDC00 && v <= 0xDFFF; }

// The character that index `target` of the `size` bytes belongs to, as
// (index of its first byte, length); the bytes reach at least kReach on
// each side of the target or to the paragraph's end.
std::pair<int, int> characterAround(const uint8_t* bytes, int size, int target) {
  // Two escapes never overlap (an ESC is no hex digit and no GS), so at most
  // one of them covers the position.
  int start = -1;
  int32_t value = -1;
  for (int k = target; k >= std::max(0, target - (kEscapeBytes - 1)) && start < 0; --k) {
    value = escapeAt(bytes, size, k);
    if (value >= 0) start = k;
  }
  if (start < 0) return {target, 1};
  if (isLow(value) && isHigh(escapeAt(bytes, size, start - kEscapeBytes)))
    return {start - kEscapeBytes, 2 * kEscapeBytes};
  if (isHigh(value) && isLow(escapeAt(bytes, size, start + kEscapeBytes))) return {start, 2 * kEscapeBytes};
  return {start, kEscapeBytes};
}

}  // namespace

TavoliaSpan TavoliaCharacterIn(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column) {
  if (column < 1 || column > sizeOf(lines, count, line)) return {line, column, 0};
  const Neighbourhood n = around(lines, count, line, column);
  const auto [start, length] = characterAround(n.bytes.data(), n.size, n.target);
  return {n.line[static_cast<size_t>(start)], n.column[static_cast<size_t>(start)], length};
}

TavoliaByteSpan TavoliaCharacterInBytes(std::string_view bytes, size_t at) {
  if (at >= bytes.size()) return {at, 0};
  const size_t from = at - std::min<size_t>(at, kReach);
  const size_t size = std::min<size_t>(bytes.size() - from, 2 * kReach + 1);
  const auto [start, length] = characterAround(reinterpret_cast<const uint8_t*>(bytes.data() + from),
                                               static_cast<int>(size), static_cast<int>(at - from));
  return {from + static_cast<size_t>(start), static_cast<size_t>(length)};
}

bool TavoliaBoundaryInBytes(std::string_view bytes, size_t at) {
  return TavoliaCharacterInBytes(bytes, at).Start == at;
}

TavoliaSpan TavoliaCharacterAt(int64_t line, int64_t column) {
  return TavoliaCharacterIn(TavoliaLines, TavoliaLineCount, line, column);
}

bool TavoliaCharacterBoundary(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column) {
  const int64_t size = sizeOf(lines, count, line);
  if (column > size && size >= TavoliaTextWidth && line < count) {
    column -= size;
    ++line;
  }
  const TavoliaSpan c = TavoliaCharacterIn(lines, count, line, column);
  return c.Line == line && c.Column == column;
}

TavoliaSpan TavoliaAdvance(int64_t line, int64_t column, int64_t bytes) {
  column += bytes;
  while (line < TavoliaLineCount && isFull(TavoliaLines, TavoliaLineCount, line) &&
         column > TavoliaLineLength(line)) {
    column -= TavoliaLineLength(line);
    ++line;
  }
  return {line, column, 0};
}

int64_t TavoliaBytesBetween(int64_t fromLine, int64_t fromColumn, int64_t toLine, int64_t toColumn) {
  int64_t bytes = 0;
  for (; fromLine < toLine; ++fromLine, fromColumn = 1) bytes += TavoliaLineLength(fromLine) - fromColumn + 1;
  return std::max<int64_t>(bytes + toColumn - fromColumn, 0);
}

int64_t TavoliaTailBytes(int64_t line) {
  const TavoliaSpan c = TavoliaCharacterAt(line, 1);
  if (c.Length <= 0 || c.Line >= line) return 0;
  return std::min(c.Length - TavoliaBytesBetween(c.Line, c.Column, line, 1), TavoliaLineLength(line));
}

TavoliaSpan TavoliaCursorPlace(int64_t line, int64_t column) {
  const TavoliaSpan c = TavoliaCharacterAt(line, column);
  if (c.Length == 0 || (c.Line == line && c.Column == column)) return {line, column, 0};
  if (c.Line == line) return {line, c.Column, 0};
  return TavoliaAdvance(c.Line, c.Column, c.Length);
}

TavoliaSpan TavoliaCharacterBefore(int64_t line, int64_t column) {
  column = std::min(column, TavoliaLineLength(line) + 1);
  if (column > 1) return TavoliaCharacterAt(line, column - 1);
  if (line <= 1) return {0, 0, 0};
  const int64_t above = line - 1;
  if (!isFull(TavoliaLines, TavoliaLineCount, above)) return {above, TavoliaLineLength(above) + 1, 0};
  return TavoliaCharacterAt(above, TavoliaLineLength(above));
}

}  // namespace tav

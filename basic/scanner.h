// Corvanic's source lines and scanner: the normalisation that every source
// line passes before it is compiled, and the cursor operations over the
// shared scan state (bas_ScanText, bas_ScanPos, bas_ScanChar in state.h).
//
// Contract
// - bas_NormalizeLine drops blanks and control bytes outside string
//   literals, cuts "'" and "//" comments, and folds two-byte comparisons:
//   "<=" "=<" -> $AB, ">=" "=>" -> $BB, "<>" "><" -> "#", "==" -> "=".
//   Literals keep their bytes, quotes included. Letters are not case-folded.
// - bas_ScanPos is 1-based; bas_ScanChar is the byte there or 0 outside the
//   text, reloaded by every operation that moves the cursor.
// - bas_TakeParenthesis reports error 107 when the ")" is missing; nothing
//   else here fails.
//
//   bas_ScanText = bas_NormalizeLine(Text("FOR I = 1 TO 10"));  // "FORI=1TO10"
//   bas_ScanPos = 1; bas_LoadScanChar(); bas_ScanIdentifier();
#pragma once

#include <cstdint>
#include <utility>

#include "tools/text.h"

namespace tav {

inline constexpr uint8_t bas_LessEqual = 0xAB;     // "<=" and "=<" after normalisation
inline constexpr uint8_t bas_GreaterEqual = 0xBB;  // ">=" and "=>"

// Separator kinds of bas_SplitAtSeparator.
inline constexpr int64_t bas_SepNone = 0;
inline constexpr int64_t bas_SepComma = 1;
inline constexpr int64_t bas_SepSemicolon = 2;
inline constexpr int64_t bas_SepColon = 3;

Text bas_NormalizeLine(const Text& line);

// bas_ScanChar = the byte at bas_ScanPos, 0 outside the text.
void bas_LoadScanChar();
void bas_NextChar();
// Over the rest of a name whose first byte is the current one; a name ends
// where "OR", "AND", "NOT", "MOD" or "DIV" begins.
void bas_ScanIdentifier();
void bas_SkipDigits();
// The bytes of variable names: "0"-"9", "A"-"Z", "_".
inline bool bas_IsNameByte(int64_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_'; }
// The bytes of procedure and assignment names: "A"-"Z", "a"-"z", "0"-"9", "_", "@".
inline bool bas_IsWideNameByte(int64_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@';
}
void bas_SkipHexDigits();
// With the cursor on "(": bas_ScanText becomes the text inside the
// parentheses; its length, or 0 with error 107 when no ")" closes it.
int64_t bas_TakeParenthesis();
// Cuts bas_ScanText at its first separator outside literals and
// parentheses: bas_ScanText keeps what stands before it; returns what
// follows and the kind (bas_SepNone with an empty rest when there is none).
std::pair<Text, int64_t> bas_SplitAtSeparator();

}  // namespace tav

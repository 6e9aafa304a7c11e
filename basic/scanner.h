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

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "basic/trial.h"
#include "basic/vocabulary.h"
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
// The words an expression reads as operators wherever they stand: a name
// that no declaration takes whole ends where one of them begins.
inline constexpr std::array<std::string_view, 5> bas_OperatorWords = {voc::OR, voc::AND, voc::NOT, voc::MOD,
                                                                        voc::DIV};
// Over the rest of a name whose first byte is the current one; a name ends
// where an operator word begins.
void bas_ScanIdentifier();

// How the name that begins at byte `at` (0-based) of s reads with the names
// the program declares. Its candidates are the run of name bytes from `at`
// (and the wider run of a routine's name) and each beginning of it that an
// operator word or one of `words` follows; the longest candidate that is a
// declared name is the name. A shorter declared candidate that such a word
// follows, with an operand behind the word, is a second reading of the same
// bytes: W, T and WORT declared, WORT is also W OR T.
struct bas_NameReading {
  std::size_t Length = 0;   // the declared name's bytes, 0 when no candidate is declared
  std::size_t Shorter = 0;  // the second reading's name, 0 when there is none
  std::string_view Word;    // the word behind the second reading's name
};
// Declared are the variables and arrays in scope and the functions, or with
// anyRoutine every routine.
// An operand of an expression can begin at byte q (0-based) of s: a number,
// a string, a parenthesis, a sign, NOT or a declared name.
bool bas_OperandAt(std::string_view s, std::size_t q, bool anyRoutine);
bas_NameReading bas_ReadDeclaredName(std::string_view s, std::size_t at, std::span<const std::string_view> words,
                                     bool anyRoutine);
// Bytes [q, end) of s read as one operand of an expression, or as operands
// joined by the operator words between operands (OR, AND, MOD, DIV): each a
// declared name exactly or a number, NOT before any. The second reading of
// a name counts only where its rest reads so.
bool bas_OperandsFill(std::string_view s, std::size_t q, std::size_t end, bool anyRoutine);
// The declared name of `length` bytes at byte `at` of s ends with an
// operator word between operands, and the bytes before the word are a
// declared name too: BAND beside B, which an operand behind it (BAND(1))
// makes B AND (1) as well. The shorter name and the word, or no second
// reading.
bas_NameReading bas_WordEndsName(std::string_view s, std::size_t at, std::size_t length);
// The end of the operand that begins at byte p of s (signs, a string, a hex
// number, a name or number with the parentheses behind it): the place past
// it; p where none begins there.
std::size_t bas_OperandEnd(std::string_view s, std::size_t p);
// The two readings as error 172 shows them: "WORT or W OR T, written (W) OR T";
// with no shorter name the word begins the bytes: "NOTE or NOT E, written NOT (E)".
// Without `spelling` the hint is left out (no spelling reads the other way).
std::string bas_TwoNameReadings(std::string_view s, std::size_t at, const bas_NameReading& r, bool spelling = true);
// What stands on a side of a word a statement looks for: an expression, the
// expression of an assignment (FOR I=A TO ...), a statement part.
enum class bas_WordSide { Expression, Assignment, Statement };
// The words a statement looks for in its text: TO/DOWNTO (required: FOR has
// no reading without one), STEP, THEN, ELSE.
struct bas_WordSearch {
  std::span<const std::string_view> Words;
  bool Required = false;
  bas_WordSide Before = bas_WordSide::Expression;
  bas_WordSide After = bas_WordSide::Expression;
  // The statement compiled with the word at a place (npos: without the
  // word), in a trial; the search decides by it where a word splits a
  // declared name.
  std::function<bas_TrialOutcome(std::size_t)> Decide;
};
struct bas_WordFound {
  std::size_t At = std::string::npos;  // 0-based; npos when not found or refused
  std::size_t Which = 0;               // the word's index in the search
  bool Refused = false;                // error 172 was given
};
// The first place (below `end`) where one of the words begins in s outside
// string literals and the names, routines and labels the program declares,
// also those glued to the statement word before them (PRINTELSEQQ). Where a
// word also splits a declared name (ATOTAL beside A and TAL), each place
// and the reading with the word outside names (or without it, where the
// word may be left out) are compiled by Decide: the one reading that
// compiles is taken (no TO outside names in FOR I=ATOTAL: the split); where
// none does, the first place; where two do, error 172 (Refused). A FOR's
// TO found only inside one name is there without trying.
bas_WordFound bas_FindWordOutsideNames(const std::string& s, const bas_WordSearch& search, std::size_t end);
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

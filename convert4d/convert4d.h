// The 4D converter: one 4D method in, Swift source text out. A line-by-line
// rewriter without a parse tree: each line is classified by its leading
// keyword, expressions are rewritten term by term from left to right, and a
// block depth drives the indentation. A PROCEDURE or FUNCTION comment on the
// method's first line becomes a function header whose parameters, result
// and declarations are put around the body at the end of the run.
//
// Contract
// - Source and result are Text with lines separated by CR. The converter
//   never fails: problems are printed on standard output (with a trace of
//   every line) and shape the text returned.
// - The state below is module-level, reset at the start of every
//   Convert4DToSwift; one conversion at a time, in the program thread.
// - A tab outside a quoted string reads as a blank wherever a line, an
//   expression or an identifier is read (4D's own editor indents with
//   tabs); inside a string it is copied as it stands.
// - Nesting of brackets is bounded (Convert4DMaxNesting): deeper parts are
//   dropped with a line, so a hostile line cannot exhaust the stack; long
//   lines are walked without copying their rest, so the work stays linear.
//
//   Text swift = Convert4DToSwift(Text("x:=1 // set x\r"));   // "x = 1 // set x\r"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/text.h"

namespace tav {

// --- module state (reset by every Convert4DToSwift) ------------------------------------
inline Text Convert4DFunctionHeader;             // "func Name ()" CR "{" from line 0, else empty
inline int64_t Convert4DBlockDepth = 0;          // Swift blocks opened and not yet closed
inline Text Convert4DIndent;                     // four blanks per open block
inline std::vector<Text> Convert4DDeclarations;  // var and parameter-comment lines, in order
inline Text Convert4DResultType;                 // Swift type of the function result, or empty
inline int64_t Convert4DParamCount = 0;          // number of the last header parameter
inline Text Convert4DParamList;                  // "func_param_1: Int, ..." of the header

// Brackets nested deeper than this are not converted.
inline constexpr int64_t Convert4DMaxNesting = 200;

// Sets every state variable above to its start value.
void Convert4DReset();

// --- driver and lines ---------------------------------------------------------------------
Text Convert4DToSwift(const Text& source);
// One line; index is its 0-based number (only line 0 may carry the header).
Text Convert4DLine(const Text& line, int64_t index);
// One block level up (true) or down (false); the indentation follows.
void IndentSwiftCode(bool increase);

// --- expressions ----------------------------------------------------------------------------
Text Convert4DExpression(const Text& expr);
// (identifier, rest), both trimmed: the identifier cut off the front of text.
std::pair<Text, Text> Split4DIdentifier(const Text& text);

// --- declarations, header parameters, types ---------------------------------------------
void Convert4DVariables(const Text& typeAndInit, const Text& list);
void Parse4DFunctionParam(const Text& rest);
Text Convert4DType(const Text& name, bool withInit);

// --- FOR loops ------------------------------------------------------------------------------
Text Convert4DForLoop(const Text& text);

namespace convert4d_detail {
// Text as the converter reads it: every tab outside a quoted string a blank.
std::string readtabs(std::string_view s);
// Blanks (32) cut off both ends of a view.
std::string_view trimview(std::string_view s);
// Split4DIdentifier on a view: the parts are views into s.
std::pair<std::string_view, std::string_view> splitidentifier(std::string_view s);
// Prints a line composed of a text's bytes (codes 0-255, escapes) on
// standard output, each as the character it stands for (€ for 164).
void printbytes(std::string_view bytes);
}  // namespace convert4d_detail

}  // namespace tav

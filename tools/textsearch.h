// Taking Text lines apart: search with and without regard to double-quoted
// strings, slices, replacement, changing one byte, splitting at a separator
// byte or at line ends, joining, and splitting at the first separator or at
// a matching closing delimiter outside quotes. Positions are bytes counted
// from 1; every function returns new values and leaves its arguments alone.
// The double quote (34) is the only quoting character.
//
//   position(Text("ABCABC"), Text("BC"), 3)            // 5
//   splittext(Text("a,b,,c,"), ',')                    // a | b | (empty) | c
//   splitatmatching(Text("(a(b)c)d"), Text("("), Text(")"))  // ("a(b)c", "d")
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/text.h"

namespace tav {

// A start below 1 is reported ("position: Startposition must be >= 1 (...)")
// and gives 0, as does an empty search Text.
int64_t position(const Text& t, const Text& search, int64_t start);
// Only occurrences whose first byte lies outside quotes counted from start.
int64_t positionunquoted(const Text& t, const Text& search, int64_t start);

Text midtext(const Text& t, int64_t start, int64_t count);
Text midtextfrom(const Text& t, int64_t start);
Text lefttext(const Text& t, int64_t n);
Text righttext(const Text& t, int64_t n);
Text chartext(int64_t code);  // low 8 bits; empty for a negative code

Text replacetext(const Text& source, const Text& search, const Text& replacement,
                 int64_t start, bool all);
Text settextbyte(const Text& t, int64_t position, uint8_t byte);

std::vector<Text> splittext(const Text& t, uint8_t separator);
std::vector<Text> splitlines(const Text& t);  // each CR and each LF ends a line
// The caller keeps index within 0..lines.size().
std::vector<Text> insertlines(const std::vector<Text>& lines, const Text& t, int64_t index);
Text jointext(const std::vector<Text>& pieces, uint8_t separator);
// (before, after) at the first separator outside quotes; (empty, t) when none.
std::pair<Text, Text> splitunquoted(const Text& t, const Text& separator);
// (inner, rest) for a t that begins with open, up to its matching close.
std::pair<Text, Text> splitatmatching(const Text& t, const Text& open, const Text& close);
// The same scan on a view: the index just past the close that matches the
// open at the start of t, or npos when t does not begin with open or the
// close is missing. For callers that must not copy the rest of a long text.
std::size_t matchingend(std::string_view t, std::string_view open, std::string_view close);

}  // namespace tav

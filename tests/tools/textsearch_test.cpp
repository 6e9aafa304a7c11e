// Byte searches, slices, replacement, splitting and joining of Text.
#include <gtest/gtest.h>

#include "tools/diag.h"
#include "tools/textsearch.h"

using namespace tav;

namespace {
// Test texts write the double quote as q.
Text q(std::string s) {
  // Each q becomes a quote, so a text built here cannot hold the letter q itself. The loop
  // variable is a reference, so the change lands in the by-value copy s.
  for (char& c : s)
    if (c == 'q') c = '"';
  return Text(s);
}
// An empty list gives no elements, while {""} gives one empty Text. The splitting tests rely on
// that difference.
std::vector<Text> texts(std::initializer_list<const char*> items) {
  std::vector<Text> out;
  for (const char* s : items) out.push_back(Text(s));
  return out;
}
}  // namespace

TEST(TextPosition, PlainAndUnquotedSearch) {
  struct Row {
    Text t, search;
    // Positions count from 1, and 0 means not found.
    int64_t start, plain, unquoted;
  };
  // In the text A"C"C the bytes C stand at 3 and 5. From start 1 the quote at 2 hides the first C,
  // so the unquoted search gives 5. From start 3 that quote is not read, so 3 counts as outside.
  const std::vector<Row> rows = {
      {Text("ABCABC"), Text("BC"), 1, 2, 2},
      {Text("ABCABC"), Text("BC"), 3, 5, 5},
      {Text("ABCABC"), Text("BC"), 6, 0, 0},
      {Text("ABCABC"), Text(""), 1, 0, 0},
      {Text("ABC"), Text("ABCD"), 1, 0, 0},
      {q("AqCqC"), Text("C"), 1, 3, 5},  // the quoted C is skipped
      {q("AqCqC"), Text("C"), 3, 3, 3},  // quotes before the start do not count
      {q("aqbq"), q("q"), 1, 2, 4},      // a quote matches only where it closes
  };
  for (const auto& r : rows) {
    EXPECT_EQ(position(r.t, r.search, r.start), r.plain) << r.t.Elements;
    EXPECT_EQ(positionunquoted(r.t, r.search, r.start), r.unquoted) << r.t.Elements;
  }
}

// A start below 1 finds nothing and writes one line per call, so the captured lines follow the
// order of the calls.
TEST(TextPosition, StartBelowOneIsReported) {
  CaptureOutput cap;
  EXPECT_EQ(position(Text("abc"), Text("b\xe9"), 0), 0);
  EXPECT_EQ(positionunquoted(Text("abc"), Text("b"), -1), 0);
  // The text comes back unchanged although b occurs in it, and the reported line carries the name
  // position.
  EXPECT_EQ(replacetext(Text("abc"), Text("b"), Text("x"), 0, true), Text("abc"));
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"position: Startposition must be >= 1 (bé)",
                                                   "position: Startposition must be >= 1",
                                                   "position: Startposition must be >= 1 (b)"}));
}

TEST(TextSlices, MidLeftRightChar) {
  const Text t("ABCDE");
  struct Row {
    Text got;
    const char* want;
  };
  // A start below 1 is moved to 1 without shortening the count: midtext(t, -3, 2) still gives two
  // bytes. A count of INT64_MAX must not overflow when added to the start. chartext keeps the low
  // byte, 321 - 256 = 65 for A, but a negative code gives an empty text.
  const std::vector<Row> rows = {
      {midtext(t, 2, 3), "BCD"}, {midtext(t, 4, 10), "DE"}, {midtext(t, 0, 2), "AB"},
      {midtext(t, -3, 2), "AB"}, {midtext(t, 6, 1), ""},    {midtext(t, 2, 0), ""},
      {midtext(t, 1, 99), "ABCDE"}, {midtext(t, 2, INT64_MAX), "BCDE"},
      {midtextfrom(t, 5), "E"},  {midtextfrom(t, 6), ""},   {midtextfrom(t, 1), "ABCDE"},
      {midtextfrom(t, INT64_MIN), "ABCDE"},
      {lefttext(t, 2), "AB"},    {lefttext(t, -1), ""},     {lefttext(t, 9), "ABCDE"},
      {righttext(t, 2), "DE"},   {righttext(t, 0), ""},     {righttext(t, 9), "ABCDE"},
      {chartext(321), "A"},      {chartext(-1), ""},
  };
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].got, Text(rows[k].want)) << "row " << k;
}

TEST(TextChanges, ReplaceAndSetByte) {
  struct Row {
    Text got;
    // A std::string, because the row joined with twenty would leave a const char* pointing into a
    // destroyed temporary.
    std::string want;
  };
  const std::string twenty(20, 'y');
  // The last argument of replacetext chooses all matches or just the first one at or after the
  // start: from 3, the dot at 2 stays and the one at 4 changes. The search goes on behind each
  // match, so aaa gives ba, and a replacement that contains the search text is not replaced again.
  // settextbyte puts the byte in front at position 0 and appends a single byte, without padding,
  // for a position past the end.
  const std::vector<Row> rows = {
      {replacetext(Text("a.b.c"), Text("."), Text("--"), 1, true), "a--b--c"},
      {replacetext(Text("a.b.c"), Text("."), Text("--"), 1, false), "a--b.c"},
      {replacetext(Text("a.b.c"), Text("."), Text("--"), 3, false), "a.b--c"},
      {replacetext(Text("a.b.c"), Text("."), Text("--"), 5, true), "a.b.c"},
      {replacetext(Text("a.b.c"), Text(""), Text("--"), 1, true), "a.b.c"},
      {replacetext(Text("aaa"), Text("aa"), Text("b"), 1, true), "ba"},
      {replacetext(Text("X" + twenty + "X"), Text("X"), Text("<>"), 1, true), "<>" + twenty + "<>"},
      {replacetext(Text("abab"), Text("ab"), Text("ab!"), 1, true), "ab!ab!"},
      {settextbyte(Text("abc"), 2, 'X'), "aXc"},
      {settextbyte(Text("abc"), 0, 'X'), "Xabc"},
      {settextbyte(Text("abc"), 4, 'X'), "abcX"},
      {settextbyte(Text("abc"), INT64_MAX, 'X'), "abcX"},
      {settextbyte(Text(""), 1, 'X'), "X"},
  };
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].got, Text(rows[k].want)) << "row " << k;
}

TEST(TextSplitting, SplitAtSeparatorsAndLineEnds) {
  // A separator ends a piece, so one at the very end adds no empty piece after it, and an empty
  // text has no pieces.
  EXPECT_EQ(splittext(Text("a,b,,c,"), ','), texts({"a", "b", "", "c"}));
  EXPECT_EQ(splittext(Text(",a"), ','), texts({"", "a"}));
  EXPECT_EQ(splittext(Text(","), ','), texts({""}));
  EXPECT_EQ(splittext(Text(""), ','), texts({}));
  EXPECT_EQ(splittext(Text("abc"), ','), texts({"abc"}));

  // CR and LF each end a line by themselves, so the pair CR LF leaves an empty line between a and
  // b.
  EXPECT_EQ(splitlines(Text("a\r\nb")), texts({"a", "", "b"}));
  EXPECT_EQ(splitlines(Text("a\n")), texts({"a"}));
  EXPECT_EQ(splitlines(Text("\n")), texts({""}));
  EXPECT_EQ(splitlines(Text("a\rb\n\nc")), texts({"a", "b", "", "c"}));
  EXPECT_EQ(splitlines(Text("")), texts({}));
}

TEST(TextSplitting, InsertAndJoinLines) {
  const auto doc = texts({"one", "four"});
  // The number is how many lines stay in front of the inserted ones: 0 inserts at the top, 2
  // appends to this two-line doc.
  EXPECT_EQ(insertlines(doc, Text("two\nthree"), 1), texts({"one", "two", "three", "four"}));
  EXPECT_EQ(insertlines(doc, Text("zero"), 0), texts({"zero", "one", "four"}));
  EXPECT_EQ(insertlines(doc, Text("five\n"), 2), texts({"one", "four", "five"}));
  EXPECT_EQ(insertlines(doc, Text(""), 1), doc);

  EXPECT_EQ(jointext(texts({"a", "", "b"}), ','), Text("a,,b"));
  EXPECT_EQ(jointext(texts({}), ','), Text(""));
  // The round trip holds because this text does not end in a separator. A final one would be lost,
  // as splitting "a,b,,c," shows above.
  EXPECT_EQ(jointext(splittext(Text("x;y;;z"), ';'), ';'), Text("x;y;;z"));
}

TEST(TextSplitting, SplitUnquoted) {
  struct Row {
    Text t, sep;
    Text before, after;
  };
  // The cut is at the first separator outside quotes, and the separator itself is dropped. Without
  // a match the whole text goes to after and before stays empty.
  const std::vector<Row> rows = {
      {Text("key=value"), Text("="), Text("key"), Text("value")},
      {q("aq=xq=b"), Text("="), q("aq=xq"), Text("b")},
      {Text("abc"), Text("="), Text(""), Text("abc")},
      {Text("a==b"), Text("=="), Text("a"), Text("b")},
      {Text("a="), Text("="), Text("a"), Text("")},
      {Text(""), Text("="), Text(""), Text("")},
      {Text("a=b"), Text(""), Text(""), Text("a=b")},
      {q("aqb"), q("q"), Text(""), q("aqb")},  // a separator starting with a quote never matches
  };
  for (const auto& r : rows)
    EXPECT_EQ(splitunquoted(r.t, r.sep), std::make_pair(r.before, r.after)) << r.t.Elements;
}

TEST(TextSplitting, SplitAtMatchingDelimiter) {
  struct Row {
    Text t, open, close;
    // With no matching pair, inner is empty and rest is the whole text. An empty pair also has an
    // empty inner, but its rest lacks the delimiters.
    Text inner, rest;
  };
  const Text p("("), c(")");
  // Nesting is counted: in (a(b)c)d the depth goes 1, 2, 1, 0, and the cut is at the 0. When both
  // delimiters are the same quote, the next one closes.
  const std::vector<Row> rows = {
      {Text("(a(b)c)d"), p, c, Text("a(b)c"), Text("d")},
      {q("(a q)q b)c"), p, c, q("a q)q b"), Text("c")},  // quoted delimiters are skipped
      {Text("x(a)"), p, c, Text(""), Text("x(a)")},
      {Text("(a"), p, c, Text(""), Text("(a")},
      {q("qabcq rest"), q("q"), q("q"), Text("abc"), Text(" rest")},
      {q("qq"), q("q"), q("q"), Text(""), Text("")},
      {q("qab"), p, c, Text(""), q("qab")},  // a quote before the opening
      {Text("()x"), p, c, Text(""), Text("x")},
      {Text("begin a end b"), Text("begin"), Text("end"), Text(" a "), Text(" b")},
      {Text("((a)"), p, Text(""), Text("((a)"), Text("")},  // no close: all inner
      {Text(")((a))"), p, c, Text(""), Text(")((a))")},      // a close before any open
      {Text("(a)"), Text(""), c, Text(""), Text("(a)")},
  };
  for (const auto& r : rows)
    EXPECT_EQ(splitatmatching(r.t, r.open, r.close), std::make_pair(r.inner, r.rest))
        << r.t.Elements;
}

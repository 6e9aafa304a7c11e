// Line cleaning and the split of a statement into mnemonic and operand.
#include "assembler/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/textcase.h"

namespace tav {
namespace {

// Checks the two steps that prepare a source line: asm_CleanLine removes comments and, on request,
// blanks outside quotes, then asm_SplitStatement divides the trimmed rest into mnemonic and
// operand. Each table row runs through both steps, so the split works on real cleaned text.
struct Row {
  std::string line;
  std::string cleaned;
  std::string mnemonic;
  std::string operand;
};

// The split goes by position: three characters, plus a dot and size letter directly behind them.
// MOVE.L therefore becomes MOV and E.L.
const std::vector<Row> kRows = {
    {"ORG $1000", "ORG$1000", "ORG", "$1000"},
    {"  LDA.W #$10", "LDA.W#$10", "LDA.W", "#$10"},
    {"MOVE.L R0, R1", "MOVE.LR0,R1", "MOV", "E.LR0,R1"},
    {"LDA #$10 ; load", "LDA#$10", "LDA", "#$10"},
    {"LDA #$10 ' load", "LDA#$10", "LDA", "#$10"},
    {"LDA #$10 // load", "LDA#$10", "LDA", "#$10"},
    {"LDA #10/2", "LDA#10/2", "LDA", "#10/2"},
    {"STR \"a b; c // d 'e'\" ; real comment", "STR\"a b; c // d 'e'\"", "STR", "\"a b; c // d 'e'\""},
    {"DCB \"x\" , \"y z\"", "DCB\"x\",\"y z\"", "DCB", "\"x\",\"y z\""},
    {"RTS", "RTS", "RTS", ""},
    {"LDA.B", "LDA.B", "LDA.B", ""},
    {"LDA.", "LDA.", "LDA.", ""},
    // The directives that name files take a name that begins with ".".
    {"INS ./x.asm", "INS./x.asm", "INS", "./x.asm"},
    {"asm ../dots/x.asm", "asm../dots/x.asm", "asm", "../dots/x.asm"},
    {"OBJ ../out/prog", "OBJ../out/prog", "OBJ", "../out/prog"},
    {"INS.", "INS.", "INS", "."},
    {"AB", "AB", "AB", ""},
    {"; only a comment", "", "", ""},
};

TEST(Scanner, CleanAndSplit) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.line);
    // With true, blanks go but quoted text keeps its own, along with any comment signs inside it.
    const Text k = trimtext(asm_CleanLine(Text(r.line), true));
    EXPECT_EQ(k.Elements, r.cleaned);
    const asm_Statement s = asm_SplitStatement(k);
    EXPECT_EQ(s.Mnemonic.Elements, r.mnemonic);
    EXPECT_EQ(s.Operand.Elements, r.operand);
  }
}

// With false the comment is still cut, but the blank before it remains.
TEST(Scanner, BlanksStayWhenAsked) {
  EXPECT_EQ(asm_CleanLine(Text("LDA #1 ; x"), false).Elements, "LDA #1 ");
}

}  // namespace
}  // namespace tav

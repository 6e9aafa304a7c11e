// Declarations and the layout of variables on both targets.
#include <gtest/gtest.h>

#include <algorithm>

#include "basic/declarations.h"
#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

// Compiles single declaration statements and compares the resulting variable tables, offsets and
// error codes with the expected layout. A test starts from fresh, which selects the target and
// resets the compiler's state, and then feeds statements through line. That state is shared and
// global, so statements after one fresh build on each other: addresses continue and errors
// accumulate. Tests that need a certain place in the program set bas_BlockKind after fresh, which
// decides whether a typed declaration lands in the global or the local table. Two tests also
// compile whole programs to check the listing and the generated lines.
class DeclarationsTest : public BasicTest {
 protected:
  // The register start is set after bas_Reset and depends on the target: REGISTER variables begin
  // at address 3 on target 3 and at 0 otherwise, which the expected addresses below rely on.
  void fresh(int64_t target) {
    useTarget(target);
    bas_Reset();
    bas_NextRegister = target == 3 ? 3 : 0;
  }
  static void line(const std::string& source) {
    bas_NormalLine = bas_NormalizeLine(Text(source));
    bas_CompileLine(bas_NormalLine);
  }
  // name:type:address:size:count:offset of every global.
  static std::vector<std::string> globals() {
    // Flattening the entries in table order lets one comparison check names, order and layout
    // together, and a failure prints the whole table.
    std::vector<std::string> v;
    for (const bas_GlobalVariable& g : bas_GlobalTable)
      v.push_back(g.Name.Elements + ":" + std::to_string(g.Type) + ":" + std::to_string(g.Address) + ":" +
                  std::to_string(g.ElementSize) + ":" + std::to_string(g.ElementCount) + ":" +
                  std::to_string(g.ArrayOffset));
    return v;
  }
  // name:class:address:size of every local.
  static std::vector<std::string> locals() {
    std::vector<std::string> v;
    for (const bas_LocalVariable& l : bas_LocalTable)
      v.push_back(l.Name.Elements + ":" + std::to_string(l.Class) + ":" + std::to_string(l.Address) + ":" +
                  std::to_string(l.Size));
    return v;
  }
};

using Strings = std::vector<std::string>;

TEST_F(DeclarationsTest, GlobalScalars) {
  fresh(2);
  line("INTEGER A,B,C");
  EXPECT_EQ(globals(), (Strings{"A:2:0:2:0:0", "B:2:2:2:0:0", "C:2:4:2:0:0"}));
  EXPECT_EQ(bas_VarOffset, 6);
  fresh(2);
  // A STRING takes one byte more than its length, so A and B need 21 each. The (5) applies to C
  // alone, which takes 6 bytes at 42. D has no length and gets 256 bytes at 48.
  line("STRING(20)A,B,(5)C");
  line("STRING D");
  EXPECT_EQ(globals(), (Strings{"A:6:0:21:0:0", "B:6:21:21:0:0", "C:6:42:6:0:0", "D:6:48:256:0:0"}));
  fresh(3);
  // The pointer's 24 bytes push F to address 24.
  line("POINTER P");
  line("BOOLEAN F");
  EXPECT_EQ(globals(), (Strings{"P:3:0:24:0:0", "F:5:24:1:0:0"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(DeclarationsTest, GlobalErrors) {
  struct Case {
    std::vector<std::string> source;
    std::vector<int64_t> codes;
    std::size_t entries;
  };
  // An error doesn't always keep a name out of the table: the wrong separator in the fourth case
  // still leaves both A and B entered, while a bad STRING length enters nothing.
  const std::vector<Case> cases = {
      {{"STRING()A"}, {120}, 0},
      {{"STRING(256)A"}, {164}, 0},  // beyond the runtime's element sizes
      {{"STRING(255)A"}, {}, 1},
      {{"INTEGER A;B"}, {117}, 2},
      {{"INTEGER A", "BYTE A"}, {112}, 2},  // entered again, never found
  };
  for (const Case& c : cases) {
    fresh(2);
    for (const std::string& s : c.source) line(s);
    EXPECT_EQ(errors(), c.codes) << c.source.back();
    EXPECT_EQ(bas_GlobalTable.size(), c.entries) << c.source.back();
  }
  // These two checks read the state left by the last case, so a new case belongs before it. The
  // lookup gives the first A, and the offset counts both entries: 2 + 1 = 3.
  EXPECT_EQ(bas_FindGlobal(Text("A")), 0);
  EXPECT_EQ(bas_VarOffset, 3);
}

TEST_F(DeclarationsTest, TheGlobalTableHolds2047Variables) {
  fresh(2);
  for (int i = 0; i < 2047; ++i) line("BYTE V" + std::to_string(i));
  EXPECT_TRUE(errors().empty());
  // Scalars and arrays share the limit. Neither refused statement may add an entry or advance the
  // offset, which stays at 2047 for 2047 one-byte variables.
  line("BYTE ONEMORE");
  line("ARRAY BYTE T(1)");
  EXPECT_EQ(errors(), (std::vector<int64_t>{129, 129}));
  EXPECT_EQ(bas_GlobalTable.size(), 2047u);
  EXPECT_EQ(bas_VarOffset, 2047);
}

TEST_F(DeclarationsTest, LocalsBetweenHeaderAndBegin) {
  fresh(2);
  bas_BlockKind = 1;
  line("INTEGER A, B");
  line("PRIVATE LONGINT P");
  line("REGISTER LONGINT R1, R2, R3");
  // The three classes count their addresses separately. A and B fill 4 bytes of bas_LocalSize, P
  // takes 4 bytes of the global variable area, and the registers run 0, 4, 8.
  EXPECT_EQ(locals(), (Strings{"A:0:0:2", "B:0:2:2", "P:1:0:4", "R1:2:0:4", "R2:2:4:4", "R3:2:8:4"}));
  EXPECT_EQ(bas_LocalSize, 4);
  EXPECT_EQ(bas_VarOffset, 4);
  EXPECT_EQ(bas_FrameKind, 1);
  EXPECT_TRUE(bas_GlobalTable.empty());
  EXPECT_TRUE(errors().empty());
  // Inside the body a typed declaration declares a global.
  bas_BlockKind = 3;
  // G starts at 4, not 0, because PRIVATE P already holds the first four bytes of that area.
  line("INTEGER G");
  EXPECT_EQ(globals(), Strings{"G:2:4:2:0:0"});
}

TEST_F(DeclarationsTest, LocalErrors) {
  fresh(2);
  bas_BlockKind = 2;
  // Without a type the name is still entered, with size 0, so the next statement meets it as a
  // duplicate.
  line("PRIVATE A");
  EXPECT_EQ(errors(), std::vector<int64_t>{147});
  EXPECT_EQ(locals(), Strings{"A:1:0:0"});
  line("INTEGER A, B");
  EXPECT_EQ(errors(), (std::vector<int64_t>{147, 112}));
  EXPECT_EQ(locals().size(), 1u);  // the statement ended at A
  line("REGISTER STRING S");
  EXPECT_EQ(errors().back(), 150);  // 256 zero-page bytes do not fit
}

TEST_F(DeclarationsTest, RegistersOnThe68QZ64) {
  fresh(3);
  bas_BlockKind = 1;
  // Each INTEGER takes one register here, so nine of them occupy 3 to 11. The tenth gets address
  // 12 and error 150, yet stays in the table.
  line("REGISTER INTEGER A,B,C,D,E,F,G,H,I");
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(bas_LocalTable.back().Address, 11);
  line("REGISTER INTEGER J");
  EXPECT_EQ(errors(), std::vector<int64_t>{150});
  EXPECT_EQ(bas_LocalTable.back().Address, 12);
  fresh(3);
  bas_BlockKind = 1;
  // A STRING in a register has its own error, 161, on this target, whereas the other target
  // reports the lack of space as 150.
  line("REGISTER STRING S");
  EXPECT_EQ(errors(), std::vector<int64_t>{161});
  EXPECT_EQ(locals(), Strings{"S:2:3:256"});
}

TEST_F(DeclarationsTest, LocalTableHolds255) {
  fresh(2);
  bas_BlockKind = 1;
  for (int i = 0; i < 255; ++i) line("BYTE L" + std::to_string(i));
  EXPECT_TRUE(errors().empty());
  // Unlike a register that doesn't fit, a local beyond the table's limit is not entered.
  line("BYTE X");
  EXPECT_EQ(errors(), std::vector<int64_t>{148});
  EXPECT_EQ(bas_LocalTable.size(), 255u);
}

TEST_F(DeclarationsTest, ArraysOnA65Target) {
  fresh(2);
  line("ARRAY BOOLEAN F(99)");
  line("ARRAY INTEGER E(-1)");
  line("ARRAY INTEGER X(Y)");
  line("ARRAY STRING(20)N(9)");
  line("AUX BYTE A");
  // Offsets start at 2048 in bank 1. F's 100 BOOLEANs are packed eight to a byte and take 13
  // bytes, so E starts at 2061. E has no elements and takes no space, so X shares its offset. N
  // adds 10 * 21 = 210 bytes to 2063, giving 2273.
  EXPECT_EQ(globals(), (Strings{"F:5:1:1:100:2048", "E:2:1:2:0:2061", "X:2:1:2:1:2061", "N:6:1:21:10:2063",
                                "A:1:1:1:1:2273"}));
  EXPECT_EQ(bas_ArrayOffset, 2274);
  line("ARRAY BYTE BIG(63261)");  // 2274 + 63262 = 65536: still fits
  // Filling a bank exactly doesn't move on to the next one; that happens when another array needs
  // room.
  EXPECT_EQ(bas_ArrayBank, 1);
  line("ARRAY BYTE NEXT(0)");     // the bank is full
  EXPECT_EQ(globals().back(), "NEXT:1:2:1:1:0");
  // 65536 bytes need an empty bank, and NEXT already holds one byte of bank 2, so WHOLE goes to
  // bank 3.
  line("ARRAY BYTE WHOLE(65535)");
  EXPECT_EQ(globals().back(), "WHOLE:1:3:1:65536:0");
  EXPECT_TRUE(errors().empty());
}

TEST_F(DeclarationsTest, ArraysOnThe68QZ64) {
  fresh(3);
  line("ARRAY INTEGER A(9)");
  line("ARRAY BYTE B(99999)");
  // No banks here: B follows A's 20 bytes directly and runs past 65536 without a break.
  EXPECT_EQ(globals(), (Strings{"A:2:0:2:10:0", "B:1:0:1:100000:20"}));
  EXPECT_EQ(bas_ArrayOffset, 100020);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DeclarationsTest, ArrayErrors) {
  struct Case {
    int64_t target;
    std::string source;
    std::vector<int64_t> codes;
    std::size_t entries;
  };
  // The limits follow the target. 32769 INTEGERs need 65538 bytes, more than a bank; 1073741825
  // LONGINTs need 4294967300, more than 32 bits can address. A duplicate array name is not entered
  // again, unlike a duplicate scalar.
  const std::vector<Case> cases = {
      {2, "ARRAY INTEGER A(-2)", {120}, 0},
      {2, "ARRAY INTEGER (5)", {120}, 0},
      {2, "ARRAY INTEGER A", {122}, 0},
      {2, "ARRAY A(5)", {131}, 1},
      {2, "ARRAY INTEGER A(5),A(6)", {112}, 1},
      {2, "ARRAY INTEGER A(32768)", {155}, 1},                   // entry and advance stay
      {3, "ARRAY LONGINT A(1073741824)", {156}, 1},
      {2, "ARRAY EXTENDED A(999999999999999999)", {155}, 0},     // too large to place at all
      {3, "ARRAY EXTENDED A(999999999999999999)", {156}, 0},
      {2, "AUX INTEGER A;B", {117}, 2},
  };
  for (const Case& c : cases) {
    fresh(c.target);
    line(c.source);
    EXPECT_EQ(errors(), c.codes) << c.source;
    EXPECT_EQ(bas_GlobalTable.size(), c.entries) << c.source;
  }
}

// REAL and DOUBLE have no arithmetic and no stores: every way of declaring
// them is error 109, once per statement, on both targets; the names are
// entered all the same. EXTENDED stays.
TEST_F(DeclarationsTest, RealAndDoubleAreRefusedOnBothTargets) {
  struct Case {
    int64_t blockKind;
    std::string source;
    std::vector<int64_t> codes;
    std::size_t globals, locals;
  };
  // Parameters report once per type given, so X and Z yield two errors while X, Y:DOUBLE yields
  // one, and neither header adds to the two tables. The EXTENDED rows show that the refusal stops
  // at REAL and DOUBLE.
  const std::vector<Case> cases = {
      {0, "REAL R", {109}, 1, 0},
      {0, "DOUBLE D, E", {109}, 2, 0},
      {3, "DOUBLE D", {109}, 1, 0},
      {1, "REAL F", {109}, 0, 1},
      {2, "PRIVATE DOUBLE P", {109}, 0, 1},
      {1, "REGISTER REAL G, H", {109}, 0, 2},
      {0, "ARRAY REAL A(3), B(4)", {109}, 2, 0},
      {0, "AUX DOUBLE X", {109}, 1, 0},
      {0, "PROCEDURE Q(X:REAL; Y:INTEGER; Z:DOUBLE)", {109, 109}, 0, 0},
      {0, "FUNCTION F(X, Y:DOUBLE):INTEGER", {109}, 0, 0},
      {0, "EXTENDED X", {}, 1, 0},
      {1, "EXTENDED X", {}, 0, 1},
  };
  for (int64_t target : {2, 3}) {
    for (const Case& c : cases) {
      fresh(target);
      bas_BlockKind = c.blockKind;
      line(c.source);
      EXPECT_EQ(errors(), c.codes) << target << " " << c.source;
      EXPECT_EQ(bas_GlobalTable.size(), c.globals) << target << " " << c.source;
      EXPECT_EQ(bas_LocalTable.size(), c.locals) << target << " " << c.source;
    }
  }
  // A whole program: the error, and no generated file.
  for (int64_t target : {2, 3}) {
    useTarget(target);
    compile({"REAL R", "BEGIN", "END"});
    EXPECT_EQ(errors(), std::vector<int64_t>{109}) << target;
    const std::vector<std::string> shown = listing();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "*** Fehler 109 - Type not implemented"), shown.end()) << target;
    EXPECT_FALSE(exists("prog.asm")) << target;
  }
}

TEST_F(DeclarationsTest, TailAndSymbolsShowTheLayout) {
  useTarget(3);
  compile({"INTEGER A", "ARRAY BYTE B(9)", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  const std::vector<std::string> all = output();
  // ENDOFVAR stands third from the end because two array lines follow it. A's 2 bytes and B's 10
  // elements give the two sizes.
  EXPECT_EQ(all[all.size() - 3], std::string(9, ' ') + "EQU  ENDOFVAR,VAR+$2");
  EXPECT_EQ(all.back(), std::string(9, ' ') + "EQU  ENDOFARRAY,ARRAY+10");
}

}  // namespace
}  // namespace tav

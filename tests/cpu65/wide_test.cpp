// The 65VU24's extended pages as cases {registers, memory, bytes} ->
// {registers, flags, memory, cycles with the prefix's one, bytes consumed}:
// the accumulator group of pages 1 and 2 and the read-modify-write group as
// matrices of width and addressing mode, the other entries one case each,
// page 3's multiply, divide, vacant entries and vector operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpu65/table_rows.h"
#include "cpu65_cases.h"
#include "screen/window.h"

namespace tav {
namespace {

// Executes instructions of processor type 5 behind the prefixes $42, $CB and $DB and compares
// registers, flags, memory and cycles with expected values. Regular groups are generated: a
// WideForm supplies operand bytes and the address they lead to, a result table supplies the
// outcome, and accCase joins the two into a Cpu65Case for cpu65_CheckCase. Irregular entries are
// written out as rows and go through run(). The fixture selects type 5 and clears the first 16 MiB
// before each test, so bytes a case does not name read as 0. Expected cycles include one for the
// prefix.
class Cpu65Wide : public ::testing::Test {
 protected:
  // Memory starts as $FF; the cases name only the bytes they set, so the
  // first 16 MiB start cleared, as the program runner leaves them.
  void SetUp() override {
    cpu65_TestInit(5);
    std::fill(t_memory.begin(), t_memory.begin() + 0x1000000, uint8_t{0});
  }
  // Takes each case by value because it sets the type, so a row cannot run on another processor by
  // mistake. A row lists name, type, code bytes, registers before, memory before, registers after,
  // memory after and cycles; a ninth value, where given, is the number of bytes consumed.
  static void run(const std::vector<Cpu65Case>& cases) {
    for (Cpu65Case c : cases) {
      c.Type = 5;
      cpu65_CheckCase(c);
    }
  }
};

// An operand form with registers and pointer bytes that make the effective
// address Target, whose bytes are 5A F0 F0 80 before the instruction
// (immediates: the same bytes as operand, cut to the form's size).
struct WideForm {
  std::string Name;
  // The bytes after the prefix and the second byte, low byte first.
  std::vector<int> Operand;
  // Registers in the notation of the cases, hexadecimal without a sign. A, B, C and P must not
  // appear here, since the generated cases append their own values for them.
  std::string Regs;
  // The bytes of the pointer that an indirect form reads; empty for the direct forms.
  Cpu65Memory Pointers;
  // Address of the lowest operand byte; wider operands continue upwards from it.
  int64_t Target;  // -1: immediate
};

const WideForm kImm8{"#8", {0x5A}, "", {}, -1};
const WideForm kImm16{"#16", {0x5A, 0xF0}, "", {}, -1};
const WideForm kImm32{"#32", {0x5A, 0xF0, 0xF0, 0x80}, "", {}, -1};
// D + $20 = $300 + $20 = $320.
const WideForm kDP{"dp", {0x20}, "D=300", {}, 0x320};
// $F0 + $20 is $110, which wraps within the page to $10, so the target is $310. Y and E are set to
// show that Y does not become part of the index in this mode.
const WideForm kDPX{"dp,X", {0xF0}, "X=20 Y=7 E=1 D=300", {}, 0x310};  // never widened
// The 16-bit operand $5678 plus the data bank $20000.
const WideForm kAbs{"abs", {0x78, 0x56}, "DBR=20000", {}, 0x25678};
// $6000 + $11 in data bank 2. With E clear only X is added.
const WideForm kAbsX{"abs,X", {0x00, 0x60}, "X=11 DBR=20000", {}, 0x26011};
const WideForm kLong{"long", {0x9A, 0x78, 0x04}, "", {}, 0x4789A};
// E widens the index to Z:Y:X, here $01, $01 and $22, that is $10122. Added to $067000 this gives
// $077122.
const WideForm kLongX{"long,X", {0x00, 0x70, 0x06}, "X=22 Y=1 Z=1 E=1", {}, 0x077122};
// The pointer at $340 holds $20F0. X is added after the pointer is read, giving $2110, and the
// data bank makes it $22110.
const WideForm kDPIndX{"(dp),X", {0x40}, "X=20 D=300 DBR=20000", {{0x340, 0xF0}, {0x341, 0x20}}, 0x22110};
// The three-byte pointer at $360 is $055000. It carries its own bank, so only X = 7 is added.
const WideForm kDPIndLongX{"[dp],X", {0x60}, "X=7 D=300", {{0x360, 0x00}, {0x361, 0x50}, {0x362, 0x05}}, 0x55007};
// The pointer starts on the last byte of the direct page: its low byte comes from $34FF and its
// high byte from $3400, not from $3500. The value $1234 then gets the data bank $50000.
const WideForm kDPInd{"(dp)", {0xFF}, "D=3400 DBR=50000", {{0x34FF, 0x34}, {0x3400, 0x12}}, 0x51234};
const WideForm kDPIndLong{"[dp]", {0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, 0x33456};
// The pointer itself is read from bank 0 at $E1F0, although DBR is $50000; the data bank is added
// only to the $1234 found there.
const WideForm kAbsInd{"(abs)", {0xF0, 0xE1}, "DBR=50000", {{0xE1F0, 0x34}, {0xE1F1, 0x12}}, 0x51234};
// With E set the index is Y:X = $105, so $1234 + $105 = $1339, plus the data bank $50000.
const WideForm kAbsIndX{"(abs),X", {0xF0, 0xE1}, "X=5 Y=1 E=1 DBR=50000", {{0xE1F0, 0x34}, {0xE1F1, 0x12}}, 0x51339};
// A long pointer, unlike the short one in (abs), is read from the data bank. Starting at $5FFFF it
// runs on into the next bank, $60000 and $60001, instead of wrapping to $50000.
const WideForm kAbsIndLong{"[abs]", {0xFF, 0xFF}, "DBR=50000", {{0x5FFFF, 0x00}, {0x60000, 0x44}, {0x60001, 0x03}}, 0x34400};
// The pointer at $12000 is $034400, and X = 3 is added to that.
const WideForm kAbsIndLongX{"[abs],X", {0x00, 0x20}, "X=3 DBR=10000", {{0x12000, 0x00}, {0x12001, 0x44}, {0x12002, 0x03}}, 0x34403};

// Accumulator A=78 B=56 C=1234, carry set. The results of an operation at
// each width, for the operand 5A, F05A and 80F0F05A (a narrower immediate is
// zero-extended).
struct AccResults {
  std::string Op;
  // Results for .B, .W and .L. Within a list the position stands for the operand's size: one byte,
  // two bytes, four bytes. So B needs one entry, W two and L three.
  std::vector<std::string> B, W, L;
};
// ADC shows how to read a row. At .B, $78 + $5A + carry is $D3, with N and V set. At .W with a
// one-byte immediate, $5678 + $005A + 1 is $56D3 and sets no flag; with $F05A the sum is $146D3,
// so B becomes $46 and C is set. CMP changes flags only, and unlike SBC it does not set V in the
// .L case.
const std::vector<AccResults> kAccResults = {
    {"ORA", {"A=7A P=C"}, {"A=7A B=56 P=C", "A=7A B=F6 P=NC"}, {"A=7A B=56 C=1234 P=C", "A=7A B=F6 C=1234 P=C", "A=7A B=F6 C=92F4 P=NC"}},
    {"AND", {"A=58 P=C"}, {"A=58 B=0 P=C", "A=58 B=50 P=C"}, {"A=58 B=0 C=0 P=C", "A=58 B=50 C=0 P=C", "A=58 B=50 C=30 P=C"}},
    {"EOR", {"A=22 P=C"}, {"A=22 B=56 P=C", "A=22 B=A6 P=NC"}, {"A=22 B=56 C=1234 P=C", "A=22 B=A6 C=1234 P=C", "A=22 B=A6 C=92C4 P=NC"}},
    {"ADC", {"A=D3 P=NV"}, {"A=D3 B=56 P=-", "A=D3 B=46 P=C"}, {"A=D3 B=56 C=1234 P=-", "A=D3 B=46 C=1235 P=-", "A=D3 B=46 C=9325 P=N"}},
    {"SBC", {"A=1E P=C"}, {"A=1E B=56 P=C", "A=1E B=66 P=-"}, {"A=1E B=56 C=1234 P=C", "A=1E B=66 C=1233 P=C", "A=1E B=66 C=9143 P=NV"}},
    {"CMP", {"P=C"}, {"P=C", "P=-"}, {"P=C", "P=C", "P=N"}},
    {"LDA", {"A=5A P=C"}, {"A=5A B=0 P=C", "A=5A B=F0 P=NC"}, {"A=5A B=0 C=0 P=C", "A=5A B=F0 C=0 P=C", "A=5A B=F0 C=80F0 P=NC"}},
};

// Looks up the registers and flags expected for an operation of this width when the operand
// supplies the given number of bytes. An operation that is not in the table yields an empty text;
// the stores are handled by the caller and do not come here.
std::string accResult(const std::string& op, int width, int operandBytes) {
  for (const AccResults& r : kAccResults) {
    if (r.Op != op) continue;
    // The smaller of operand size and width selects the entry. A .W operation with #8 takes min(1,
    // 2) = 1 and so index 0; .L from memory takes min(4, 4) = 4 and so index 2.
    const int i = std::min(operandBytes, width / 8) == 1 ? 0 : std::min(operandBytes, width / 8) == 2 ? 1 : 2;
    // At width 8 there is one result, whatever the operand's size.
    return width == 8 ? r.B[0] : width == 16 ? r.W[i] : r.L[i];
  }
  return "";
}

// One accumulator-group entry: prefix, second byte, operation, width, form,
// cycles without the prefix.
struct AccEntry {
  // The prefix selects the extended page, $42 for page 1 and $CB for page 2; the second byte is
  // the opcode within it.
  int Prefix, Second;
  std::string Op;
  int Width;
  // Points to one of the form constants above, which live as long as the program, so the entry
  // owns nothing.
  const WideForm* Form;
  int Cycles;
};

// Turns an entry into a full case. Operations that read get the operand bytes placed at the target
// and their result from accResult; stores get old bytes at the target and an expectation for
// memory instead.
Cpu65Case accCase(const AccEntry& e) {
  Cpu65Case c;
  c.Name = e.Op + "." + std::to_string(e.Width) + " " + e.Form->Name;
  c.Code = {e.Prefix, e.Second};
  c.Code.insert(c.Code.end(), e.Form->Operand.begin(), e.Form->Operand.end());
  // The form's registers come first and the fixed accumulator is appended, so an operation starts
  // from the same A, B, C and carry in every addressing mode.
  c.Before = e.Form->Regs + " A=78 B=56 C=1234 P=C";
  c.Memory = e.Form->Pointers;
  // An immediate supplies as many bytes as it has; a memory operand has four bytes at its target,
  // so there the width of the operation decides.
  const int operandBytes = e.Form->Target < 0 ? static_cast<int>(e.Form->Operand.size()) : 4;
  if (e.Op == "STA" || e.Op == "STZ") {
    const std::vector<int> stored = e.Op == "STZ" ? std::vector<int>{0, 0, 0, 0}
                                                  : std::vector<int>{0x78, 0x56, 0x34, 0x12};
    const std::vector<int> old = {0x5A, 0xF0, 0xF0, 0x80};
    for (int i = 0; i < 4; ++i) {
      c.Memory.push_back({e.Form->Target + i, old[i]});
      // Checks all four bytes, not just those stored: after STA.W they must be 78 56 F0 80, which
      // shows that the two above the width were left alone.
      c.MemoryAfter.push_back({e.Form->Target + i, i < e.Width / 8 ? stored[i] : old[i]});
    }
  } else {
    // Immediates have the target -1 and need nothing in memory, since their bytes are already in
    // the code.
    if (e.Form->Target >= 0)
      for (int i = 0; i < 4; ++i) c.Memory.push_back({e.Form->Target + i, std::vector<int>{0x5A, 0xF0, 0xF0, 0x80}[i]});
    c.After = accResult(e.Op, e.Width, operandBytes);
  }
  c.Cycles = e.Cycles + 1;
  return c;
}

// Page 1: ORA AND EOR ADC CMP SBC LDA STA at .L and .W in every form; the
// second byte is the operation's base plus the form's offset.
TEST_F(Cpu65Wide, PageOneAccumulatorGroup) {
  // Offsets are added to the operation's base to give the second byte; -1 in OffsetW means that
  // the form has no .W entry, as with the 32-bit immediate.
  struct Form { const WideForm* F; int OffsetL, OffsetW, Cycles; };
  // Example: ADC has the base $60, so ADC.W abs is $42 $6B with offset $0B, and LDA.L #32 is $42
  // $A1. Cycles depend on the form and are otherwise the same for .L and .W.
  const std::vector<Form> forms = {
      {&kImm32, 0x01, -1, 5}, {&kImm16, 0x1A, 0x03, 3}, {&kImm8, 0x11, 0x13, 2},
      {&kDP, 0x15, 0x17, 2}, {&kDPX, 0x19, 0x1B, 2}, {&kAbs, 0x09, 0x0B, 3},
      {&kAbsX, 0x0C, 0x0E, 3}, {&kLong, 0x05, 0x07, 4}, {&kLongX, 0x0D, 0x0F, 4},
      {&kDPIndX, 0x1C, 0x1E, 2}, {&kDPIndLongX, 0x1D, 0x1F, 2},
  };
  const std::vector<std::pair<std::string, int>> ops = {
      {"ORA", 0x00}, {"AND", 0x20}, {"EOR", 0x40}, {"ADC", 0x60}, {"STA", 0x80},
      {"LDA", 0xA0}, {"CMP", 0xC0}, {"SBC", 0xE0}};
  for (const auto& [op, base] : ops) {
    for (const Form& f : forms) {
      // A store to an immediate makes no sense, and the second bytes it would have belong to STZ:
      // $80 + $01 is STZ.L long and $80 + $1A is STZ.W dp, both tested in PageOneEntries.
      if (op == "STA" && f.F->Target < 0) continue;
      // AND.L dp adds one cycle where its neighbours add two.
      const int cyclesL = op == "AND" && f.F == &kDP ? 1 : f.Cycles;
      cpu65_CheckCase(accCase({0x42, base + f.OffsetL, op, 32, f.F, cyclesL}));
      if (f.OffsetW >= 0) cpu65_CheckCase(accCase({0x42, base + f.OffsetW, op, 16, f.F, f.Cycles}));
    }
  }
}

// Page 2: the same operations through the pointer forms; .B in (dp),X and
// [dp],X; the entry of (dp) at .W is the operation's base.
TEST_F(Cpu65Wide, PageTwoAccumulatorGroup) {
  // The list skips offset 3, because base + 3 is not an accumulator entry: for ADC that is $5C,
  // CPX.B [dp], and for CMP it is $7C, CPX.W [dp].
  const std::vector<std::pair<const WideForm*, int>> forms = {
      {&kDPInd, 0}, {&kAbsInd, 1}, {&kAbsIndX, 2}, {&kDPIndLong, 4}, {&kAbsIndLong, 5}, {&kAbsIndLongX, 6}};
  const std::vector<std::pair<std::string, int>> ops = {
      {"LDA", 0x01}, {"STA", 0x11}, {"ADC", 0x59}, {"SBC", 0x69}, {"CMP", 0x79},
      {"ORA", 0x89}, {"AND", 0x99}, {"EOR", 0xA9}};
  for (const auto& [op, base] : ops) {
    for (const auto& [form, offset] : forms) {
      // Direct-page forms have one operand byte and take 2 cycles; those with a 16-bit operand
      // take 3. The prefix's cycle is added in accCase.
      const int cycles = form->Operand.size() == 1 ? 2 : 3;
      cpu65_CheckCase(accCase({0xCB, base + offset, op, 16, form, cycles}));
      // The .L entries lie 8 above the .W ones: LDA.W [dp] is $01 + 4 = $05 and LDA.L [dp] is $0D.
      cpu65_CheckCase(accCase({0xCB, base + 8 + offset, op, 32, form, cycles}));
    }
    // The two .B entries fill gaps between the .W and .L runs, at base + 7 and base + 11; for LDA
    // these are $08 and $0C.
    cpu65_CheckCase(accCase({0xCB, base + 7, op, 8, &kDPIndX, 2}));
    cpu65_CheckCase(accCase({0xCB, base + 11, op, 8, &kDPIndLongX, 2}));
  }
}

// The read-modify-write group on memory: v = C0018001 at the EA (the .B
// forms see 01, the .W forms 8001), V and C set before.
TEST_F(Cpu65Wide, ReadModifyWriteGroup) {
  // Each text holds the value in hexadecimal, a space and the flags afterwards.
  struct Result { std::string Op; std::string B, W, L; };  // value afterwards and flags
  // From C0018001, ASL.B sees $01 and gives $02 with C clear, while ASL.W sees $8001 and gives
  // $0002 with C set from bit 15. The rotates take in the carry set beforehand, so ROL.B gives
  // $03. INC and DEC leave C as it was, and V stays set in every result because none of these
  // operations touches it.
  const std::vector<Result> results = {
      {"ASL", "02 V", "0002 VC", "80030002 NVC"}, {"LSR", "00 VZC", "4000 VC", "6000C000 VC"},
      {"ROL", "03 V", "0003 VC", "80030003 NVC"}, {"ROR", "80 NVC", "C000 NVC", "E000C000 NVC"},
      {"INC", "02 VC", "8002 NVC", "C0018002 NVC"}, {"DEC", "00 VZC", "8000 NVC", "C0018000 NVC"},
  };
  // Page 2: .W dp is the base; .L is one more; then dp,X, abs, abs,X; the
  // long forms sit at +9 (.B), +A (.W), +B (.L). Page 1 has the long,X forms.
  const std::vector<std::pair<std::string, int>> page2 = {
      {"ASL", 0xB8}, {"LSR", 0xC4}, {"ROL", 0xD0}, {"ROR", 0xDC}, {"INC", 0xE8}, {"DEC", 0xF4}};
  // The .B entry; .W lies 4 above it and .L 8 above, so ASL long,X is $02, $06 and $0A.
  const std::vector<std::pair<std::string, int>> page1LongX = {
      {"ASL", 0x02}, {"LSR", 0x22}, {"ROL", 0x42}, {"ROR", 0x62}, {"INC", 0xE0}, {"DEC", 0xE2}};
  struct Entry { int Prefix, Second, Width; const WideForm* Form; int Cycles; };
  for (const Result& r : results) {
    std::vector<Entry> entries;
    for (const auto& [op, base] : page2) {
      if (op != r.Op) continue;
      // Base + 8 is left out on purpose, since it holds a compare or store of an index register:
      // for ASL it is $C0, CPX.B long, and for DEC it is $FC, STY.B abs,X.
      entries = {{0xCB, base, 16, &kDP, 2},         {0xCB, base + 1, 32, &kDP, 2},
                 {0xCB, base + 2, 16, &kDPX, 2},    {0xCB, base + 3, 32, &kDPX, 2},
                 {0xCB, base + 4, 16, &kAbs, 3},    {0xCB, base + 5, 32, &kAbs, 3},
                 {0xCB, base + 6, 16, &kAbsX, 3},   {0xCB, base + 7, 32, &kAbsX, 3},
                 {0xCB, base + 9, 8, &kLong, 4},    {0xCB, base + 10, 16, &kLong, 4},
                 {0xCB, base + 11, 32, &kLong, 4}};
    }
    for (const auto& [op, second] : page1LongX) {
      if (op != r.Op) continue;
      entries.push_back({0x42, second, 8, &kLongX, 4});
      // LSR.W long,X adds 8 cycles where its sisters add 4.
      entries.push_back({0x42, second + 4, 16, &kLongX, op == "LSR" ? 8 : 4});
      entries.push_back({0x42, second + 8, 32, &kLongX, 4});
    }
    for (const Entry& e : entries) {
      const std::string& text = e.Width == 8 ? r.B : e.Width == 16 ? r.W : r.L;
      // Splits at the space, so "4000 VC" becomes the value $4000 here and the flags "P=VC"
      // further down. The unsigned type keeps the shifts below well defined for values with bit 31
      // set.
      const uint32_t value = static_cast<uint32_t>(std::stoul(text.substr(0, text.find(' ')), nullptr, 16));
      Cpu65Case c;
      c.Name = r.Op + "." + std::to_string(e.Width) + " " + e.Form->Name;
      c.Code = {e.Prefix, e.Second};
      c.Code.insert(c.Code.end(), e.Form->Operand.begin(), e.Form->Operand.end());
      // V and C start set so that a rotate visibly pulls the carry in and an operation that should
      // leave a flag alone can be caught clearing it.
      c.Before = e.Form->Regs + " P=VC";
      const std::vector<int> old = {0x01, 0x80, 0x01, 0xC0};
      for (int i = 0; i < 4; ++i) {
        c.Memory.push_back({e.Form->Target + i, old[i]});
        // Takes the result apart with its low byte first and expects the old byte above the width.
        // After ASL.B memory must read 02 80 01 C0: only the first byte has changed.
        c.MemoryAfter.push_back({e.Form->Target + i, i < e.Width / 8 ? static_cast<int>((value >> (8 * i)) & 0xFF) : old[i]});
      }
      c.After = "P=" + text.substr(text.find(' ') + 1);
      c.Cycles = e.Cycles + 1;
      cpu65_CheckCase(c);
    }
  }
}

// The index register is spread over X (bits 0 to 7), Y (bits 8 to 15) and Z (the bits above).
// LDX.L with $12345678 therefore gives X = 78, Y = 56 and Z = 1234, and LDX.W leaves Z alone. C, B
// and A form the accumulator in the same way, with C on top. INX.L of Z:Y:X = FFFFFFFF wraps to 0
// and sets Z.
TEST_F(Cpu65Wide, PageOneEntries) {
  // Edges worth knowing before changing the address code: with E set, abs,X computes $FF00 + $FF +
  // $100 and keeps 16 bits, $00FF, before the data bank makes it $200FF. Only the starting address
  // wraps: without E the operand begins at $2FFFF and its second byte is at $30000. An address
  // above $FFFFFF reads as 0. A word store at $FFFFFF writes neither byte, while at $FFFFFE both
  // fit.
  run({
      // index loads, stores and compares; zero-extended immediates clear N
      {"LDX.L #32", 5, {0x42, 0xA0, 0x78, 0x56, 0x34, 0x12}, "", {}, "X=78 Y=56 Z=1234", {}, 6},
      {"LDX.W #8", 5, {0x42, 0xB2, 0x80}, "P=N", {}, "X=80 Y=0 P=-", {}, 3},
      {"LDX.L #16 zero", 5, {0x42, 0xB8, 0x00, 0x00}, "X=5 Y=5 Z=5", {}, "X=0 Y=0 Z=0 P=Z", {}, 4},
      {"LDX.W dp", 5, {0x42, 0xB6, 0x10}, "D=300", {{0x310, 0x01}, {0x311, 0x80}}, "X=1 Y=80 P=N", {}, 3},
      {"LDX.L abs", 5, {0x42, 0xA8, 0x00, 0x20}, "DBR=10000", {{0x12003, 0x80}}, "Z=8000 P=N", {}, 4},
      {"LDX.W long", 5, {0x42, 0xA6, 0x00, 0x20, 0x03}, "", {{0x32000, 0x22}}, "X=22 Y=0", {}, 5},
      {"LDX.L long", 5, {0x42, 0xA4, 0x00, 0x20, 0x03}, "Z=9", {{0x32002, 0x33}}, "Z=33", {}, 5},
      {"LDX.W abs", 5, {0x42, 0xAA, 0x00, 0x20}, "", {{0x2001, 0x44}}, "Y=44", {}, 4},
      {"LDX.L dp", 5, {0x42, 0xB4, 0x10}, "", {{0x12, 0x01}}, "Z=1", {}, 3},
      {"STX.L dp", 5, {0x42, 0x94, 0x10}, "X=11 Y=22 Z=4433", {}, "", {{0x10, 0x11}, {0x11, 0x22}, {0x12, 0x33}, {0x13, 0x44}}, 3},
      {"STX.W abs", 5, {0x42, 0x8A, 0x00, 0x20}, "X=11 Y=22 Z=4433", {{0x2002, 0x99}}, "", {{0x2000, 0x11}, {0x2001, 0x22}, {0x2002, 0x99}}, 4},
      {"STX.L abs", 5, {0x42, 0x88, 0x00, 0x20}, "X=1 Z=2", {}, "", {{0x2000, 1}, {0x2002, 2}}, 4},
      {"STX.W dp", 5, {0x42, 0x96, 0x10}, "X=1 Y=2", {}, "", {{0x10, 1}, {0x11, 2}}, 3},
      {"STX.L long", 5, {0x42, 0x84, 0x00, 0x20, 0x03}, "Z=7", {}, "", {{0x32002, 7}}, 5},
      {"STX.W long", 5, {0x42, 0x86, 0x00, 0x20, 0x03}, "Y=7", {}, "", {{0x32001, 7}}, 5},
      {"CPX.L #32", 5, {0x42, 0xC0, 0x00, 0x00, 0x34, 0x12}, "Z=1234", {}, "P=ZC", {}, 6},
      {"CPX.W #16", 5, {0x42, 0xC2, 0x02, 0x00}, "X=1", {}, "P=N", {}, 4},
      {"CPX.W #8", 5, {0x42, 0xD2, 0xFF}, "X=FF", {}, "P=ZC", {}, 3},
      {"CPX.L #8", 5, {0x42, 0xD0, 0x02}, "X=1", {}, "P=N", {}, 3},
      {"CPX.L #16", 5, {0x42, 0xD8, 0x01, 0x00}, "X=1", {}, "P=ZC", {}, 4},
      {"CPX.W dp", 5, {0x42, 0xD6, 0x10}, "Y=1", {{0x11, 0x01}}, "P=ZC", {}, 3},
      {"CPX.L dp", 5, {0x42, 0xD4, 0x10}, "", {{0x13, 0x80}}, "P=N", {}, 3},
      {"CPX.W abs", 5, {0x42, 0xCA, 0x00, 0x20}, "X=5", {{0x2000, 0x05}}, "P=ZC", {}, 4},
      {"CPX.L abs", 5, {0x42, 0xC8, 0x00, 0x20}, "X=5", {{0x2000, 0x06}}, "P=N", {}, 4},
      {"CPX.W long", 5, {0x42, 0xC6, 0x00, 0x20, 0x03}, "X=5", {}, "P=C", {}, 5},
      {"CPX.L long", 5, {0x42, 0xC4, 0x00, 0x20, 0x03}, "", {}, "P=ZC", {}, 5},
      // the 32-bit compare takes N from bit 31 of the difference
      {"CMP.L #32 80000000 - 0", 5, {0x42, 0xC1, 0x00, 0x00, 0x00, 0x00}, "C=8000", {}, "P=NC", {}, 6},
      {"CMP.L #32 FFFFFFFF - 7FFFFFFF", 5, {0x42, 0xC1, 0xFF, 0xFF, 0xFF, 0x7F}, "A=FF B=FF C=FFFF", {}, "P=NC", {}, 6},
      {"CMP.L #32 0 - 80000001", 5, {0x42, 0xC1, 0x01, 0x00, 0x00, 0x80}, "", {}, "P=-", {}, 6},
      // stores of zero; the wide index of long,X and abs,X
      {"STZ.L dp", 5, {0x42, 0x98, 0x10}, "", {{0x10, 1}, {0x13, 1}, {0x14, 1}}, "", {{0x10, 0}, {0x13, 0}, {0x14, 1}}, 3},
      {"STZ.W dp", 5, {0x42, 0x9A, 0x10}, "", {{0x11, 1}, {0x12, 1}}, "", {{0x11, 0}, {0x12, 1}}, 3},
      {"STZ.L abs", 5, {0x42, 0x80, 0x00, 0x20}, "", {{0x2003, 1}}, "", {{0x2003, 0}}, 4},
      {"STZ.W abs", 5, {0x42, 0x82, 0x00, 0x20}, "", {{0x2001, 1}}, "", {{0x2001, 0}}, 4},
      {"STZ.L abs,X", 5, {0x42, 0x90, 0x00, 0x20}, "X=1 Y=1 E=1", {{0x2101, 1}}, "", {{0x2101, 0}}, 4},
      {"STZ.W abs,X", 5, {0x42, 0x92, 0x00, 0x20}, "X=1", {{0x2002, 1}}, "", {{0x2002, 0}}, 4},
      {"STZ.L long", 5, {0x42, 0x81, 0x00, 0x20, 0x03}, "", {{0x32003, 1}}, "", {{0x32003, 0}}, 5},
      {"STZ.W long", 5, {0x42, 0x83, 0x00, 0x20, 0x03}, "", {{0x32001, 1}}, "", {{0x32001, 0}}, 5},
      {"STZ.L long,X", 5, {0x42, 0x91, 0x00, 0x20, 0x03}, "X=2", {{0x32005, 1}}, "", {{0x32005, 0}}, 5},
      {"STZ.W long,X by Z:Y:X", 5, {0x42, 0x93, 0x00, 0x10, 0x00}, "X=1 Y=2 Z=3 E=1", {{0x31201, 1}, {0x31202, 1}}, "", {{0x31201, 0}, {0x31202, 0}}, 5},
      {"abs,X with E: (FF00 + FF + 100) & FFFF", 5, {0x42, 0xAE, 0x00, 0xFF}, "X=FF Y=1 E=1 DBR=20000", {{0x200FF, 0x34}, {0x20100, 0x12}}, "A=34 B=12", {}, 4},
      {"abs,X without E", 5, {0x42, 0xAE, 0x00, 0xFF}, "X=FF Y=1 DBR=20000", {{0x2FFFF, 0x34}, {0x30000, 0x12}}, "A=34 B=12", {}, 4},
      {"long,X with E beyond 24 bits reads 0", 5, {0x42, 0xAD, 0x00, 0xFF, 0xFF}, "A=1 Z=1 E=1", {}, "A=0 P=Z", {}, 5},
      {"STA.W long,X at FFFFFF writes nothing", 5, {0x42, 0x8F, 0xFF, 0xFF, 0xFF}, "A=1 B=2 P=NZ", {{0xFFFFFF, 0x33}}, "", {{0xFFFFFF, 0x33}}, 5},
      {"STA.W at FFFFFE writes both", 5, {0x42, 0x8F, 0xFE, 0xFF, 0xFF}, "A=1 B=2", {}, "", {{0xFFFFFE, 1}, {0xFFFFFF, 2}}, 5},
      {"STA.L dp,X wraps in the direct page", 5, {0x42, 0x99, 0xF0}, "A=1 B=2 C=403 X=20 D=2000", {}, "", {{0x2010, 1}, {0x2011, 2}, {0x2012, 3}, {0x2013, 4}}, 3},
      // accumulator and index register forms of the shifts and counters
      {"ASL.W", 5, {0x42, 0x12}, "A=1 B=80 C=5", {}, "A=2 B=0 P=C", {}, 2},
      {"ASL.L", 5, {0x42, 0x16}, "A=1 C=8000", {}, "A=2 C=0 P=C", {}, 2},
      {"LSR.W", 5, {0x42, 0x32}, "A=1 B=80 P=N", {}, "A=0 B=40 P=C", {}, 2},
      {"LSR.L", 5, {0x42, 0x36}, "C=1", {}, "B=80 C=0", {}, 2},
      {"ROL.W", 5, {0x42, 0x52}, "B=80 P=C", {}, "A=1 B=0 P=C", {}, 2},
      {"ROL.L 80000000", 5, {0x42, 0x56}, "C=8000", {}, "C=0 P=ZC", {}, 2},
      {"ROR.W 0001 with C", 5, {0x42, 0x72}, "A=1 P=C", {}, "A=0 B=80 P=NC", {}, 2},
      {"ROR.L", 5, {0x42, 0x76}, "C=1", {}, "B=80 C=0", {}, 2},
      {"INC.W FFFF", 5, {0x42, 0xF0}, "A=FF B=FF C=7", {}, "A=0 B=0 P=Z", {}, 2},
      {"INC.L", 5, {0x42, 0xF4}, "A=FF B=FF", {}, "A=0 B=0 C=1", {}, 2},
      {"DEC.W", 5, {0x42, 0xF2}, "C=7", {}, "A=FF B=FF P=N", {}, 2},
      {"DEC.L", 5, {0x42, 0xF6}, "C=1", {}, "A=FF B=FF C=0", {}, 2},
      {"INX.W", 5, {0x42, 0x10}, "X=FF Y=7F", {}, "X=0 Y=80 P=N", {}, 2},
      {"INX.L", 5, {0x42, 0x14}, "X=FF Y=FF Z=FFFF", {}, "X=0 Y=0 Z=0 P=Z", {}, 2},
      {"DEX.W", 5, {0x42, 0x30}, "Z=5", {}, "X=FF Y=FF P=N", {}, 2},
      {"DEX.L of 0", 5, {0x42, 0x34}, "", {}, "X=FF Y=FF Z=FFFF P=N", {}, 2},
      // pushes and pulls
      {"PHA.L", 5, {0x42, 0x08}, "A=78 B=56 C=1234", {}, "S=1FB", {{0x1FF, 0x12}, {0x1FE, 0x34}, {0x1FD, 0x56}, {0x1FC, 0x78}}, 2},
      {"PHA.L with C=7A", 5, {0x42, 0x08}, "A=58 B=69 C=7A", {}, "S=1FB", {{0x1FF, 0x00}, {0x1FE, 0x7A}, {0x1FD, 0x69}, {0x1FC, 0x58}}, 2},
      {"PHX.L", 5, {0x42, 0x04}, "X=1 Y=2 Z=403", {}, "S=1FB", {{0x1FF, 4}, {0x1FE, 3}, {0x1FD, 2}, {0x1FC, 1}}, 2},
      {"PHA.W", 5, {0x42, 0x48}, "A=1 B=2", {}, "S=1FD", {{0x1FF, 2}, {0x1FE, 1}}, 2},
      {"PHX.W at 100 wraps in page 1", 5, {0x42, 0x44}, "X=1 Y=2 S=100", {}, "S=1FE", {{0x100, 2}, {0x1FF, 1}}, 2},
      {"PHX.W at 2000", 5, {0x42, 0x44}, "X=1 Y=2 S=2000", {}, "S=1FFE", {{0x2000, 2}, {0x1FFF, 1}}, 2},
      {"PLA.L", 5, {0x42, 0x28}, "S=1FB", {{0x1FC, 0x78}, {0x1FD, 0x56}, {0x1FE, 0x34}, {0x1FF, 0x92}}, "A=78 B=56 C=9234 S=1FF P=N", {}, 2},
      {"PLX.L", 5, {0x42, 0x24}, "X=1 Y=1 Z=1 S=1FB", {}, "X=0 Y=0 Z=0 S=1FF P=Z", {}, 2},
      {"PLA.W", 5, {0x42, 0x68}, "S=1FD C=5", {{0x1FE, 1}, {0x1FF, 2}}, "A=1 B=2 S=1FF", {}, 2},
      {"PLX.W of 8000", 5, {0x42, 0x64}, "S=1FD P=Z", {{0x1FE, 0}, {0x1FF, 0x80}}, "Y=80 S=1FF P=N", {}, 2},
      // exchanges: flags from the first part's old value
      {"XAX.W", 5, {0x42, 0x18}, "B=80 X=1 Y=2", {}, "A=1 B=2 X=0 Y=80 P=N", {}, 2},
      {"XAX.L", 5, {0x42, 0x38}, "Z=5 P=N", {}, "Z=0 C=5 P=Z", {}, 2},
      {"XCA.W", 5, {0x42, 0x58}, "A=34 B=12", {}, "A=0 B=0 C=1234 P=Z", {}, 2},
      {"XZX.W", 5, {0x42, 0x78}, "X=1 Z=8000", {}, "X=0 Y=80 Z=1 P=N", {}, 2},
      {"XBY.B", 5, {0x42, 0x60}, "B=0 Y=5", {}, "B=5 Y=0 P=Z", {}, 2},
      {"XYX.B", 5, {0x42, 0xF8}, "X=1 Y=90", {}, "X=90 Y=1 P=N", {}, 2},
      // jumps and calls
      {"JMP.B dp", 5, {0x42, 0x50, 0x10}, "PC=21000 D=300", {}, "PC=20310", {}, 3},
      {"JMP.W (dp) adds bank and data bank", 5, {0x42, 0x54, 0x50}, "PC=11000 D=300 DBR=20000", {{0x350, 0x00}, {0x351, 0x30}}, "PC=33000", {}, 3},
      {"JSR.B dp", 5, {0x42, 0x70, 0x10}, "D=300", {}, "PC=310 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x02}}, 3},
      {"JSR.W (dp)", 5, {0x42, 0x74, 0x50}, "PC=11000 D=300 DBR=20000", {{0x350, 0x00}, {0x351, 0x30}}, "PC=33000 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x02}}, 3},
      {"JSL [abs]", 5, {0x42, 0x20, 0x00, 0x20}, "DBR=10000", {{0x12000, 0x56}, {0x12001, 0x34}, {0x12002, 0x12}}, "PC=123456 S=1FB", {{0x1FF, 0}, {0x1FE, 0}, {0x1FD, 0x10}, {0x1FC, 0x03}}, 4},
      // system
      {"WAI", 5, {0x42, 0x00}, "", {}, "PC=1000", {}, 1},
      {"STP", 5, {0x42, 0x40}, "", {}, "PC=1000", {}, 1},
  });
}

// Page 2 holds single-register exchanges, pushes and pulls, and the pointer forms of the index
// loads, stores and compares. An exchange takes its flags from the old value of the first register
// named: XBX.B with B = 80 and X = 1 sets N, though B ends as 1. XAZ.W moves only 16 bits of Z, so
// $12345 arrives as A = 45 and B = 23.
TEST_F(Cpu65Wide, PageTwoEntries) {
  // JSR.W (abs) at $20FFE occupies four bytes up to $21001, so $1001 is pushed. Its target is the
  // sum of program bank $20000, data bank $50000 and pointer $1234, that is $71234. ASL.W dp at
  // $34FF finds its second data byte at $3500: data runs on past the page, whereas a pointer's
  // high byte wraps back to $3400. Decimal mode makes $99 + $01 equal $00 with Z and C set, but
  // only for the byte operations.
  run({
      {"XBX.B", 5, {0xCB, 0x00}, "B=80 X=1", {}, "B=1 X=80 P=N", {}, 2},
      {"XCX.W", 5, {0xCB, 0x04}, "C=8001 X=25 Y=36", {}, "X=1 Y=80 C=3625 P=N", {}, 2},
      {"XAZ.W with Z above 16 bits", 5, {0xCB, 0x2B}, "A=0 B=0 Z=12345", {}, "A=45 B=23 Z=0 P=Z", {}, 2},
      {"XCZ.W", 5, {0xCB, 0x2F}, "C=1 Z=2", {}, "C=2 Z=1", {}, 2},
      {"XAX.B", 5, {0xCB, 0x3B}, "A=80 X=0", {}, "A=0 X=80 P=N", {}, 2},
      {"XAY.B", 5, {0xCB, 0x3F}, "A=0 Y=7 P=N", {}, "A=7 Y=0 P=Z", {}, 2},
      {"PHC.W", 5, {0xCB, 0x10}, "C=1234", {}, "S=1FD", {{0x1FF, 0x12}, {0x1FE, 0x34}}, 2},
      {"PLC.W", 5, {0xCB, 0x14}, "S=1FD", {{0x1FE, 0x00}, {0x1FF, 0x80}}, "C=8000 S=1FF P=N", {}, 2},
      {"PHB.B pushes the accumulator's B", 5, {0xCB, 0x28}, "B=7 DBR=20000", {}, "S=1FE", {{0x1FF, 7}}, 2},
      {"PLB.B", 5, {0xCB, 0x2C}, "S=1FE B=5", {{0x1FF, 0}}, "B=0 S=1FF P=Z", {}, 2},
      {"PHZ.W", 5, {0xCB, 0x38}, "Z=1234", {}, "S=1FD", {{0x1FF, 0x12}, {0x1FE, 0x34}}, 2},
      {"PLZ.W", 5, {0xCB, 0x3C}, "S=1FD", {{0x1FE, 0x01}, {0x1FF, 0x00}}, "Z=1 S=1FF", {}, 2},
      // JSR.W (abs): return address = the last operand byte, program bank kept
      {"JSR.W (abs)", 5, {0xCB, 0x27, 0xF0, 0xE1}, "PC=20FFE DBR=50000", {{0xE1F0, 0x34}, {0xE1F1, 0x12}}, "PC=71234 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x01}}, 4},
      {"JSR.W (abs) bank 0", 5, {0xCB, 0x27, 0xF0, 0xE1}, "", {{0xE1F0, 0x34}, {0xE1F1, 0x12}}, "PC=1234 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x03}}, 4},
      // the index byte forms
      {"LDX.B (dp)", 5, {0xCB, 0x20, 0x50}, "D=300 DBR=20000", {{0x350, 0}, {0x351, 0x30}, {0x23000, 0x80}}, "X=80 P=N", {}, 3},
      {"LDX.B long", 5, {0xCB, 0x23, 0x00, 0x20, 0x03}, "", {{0x32000, 0x05}}, "X=5", {}, 5},
      {"LDX.B [dp]", 5, {0xCB, 0x24, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 9}}, "X=9", {}, 3},
      {"LDX.W (abs)", 5, {0xCB, 0x22, 0xF0, 0xE1}, "DBR=50000", {{0xE1F0, 0x34}, {0xE1F1, 0x12}, {0x51235, 0x80}}, "Y=80 P=N", {}, 4},
      {"LDX.L [abs]", 5, {0xCB, 0x2E, 0x00, 0x20}, "", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34402, 0x06}}, "Z=6", {}, 4},
      {"LDX.W (dp) with its high byte wrapping in the page", 5, {0xCB, 0x21, 0xFF}, "D=3400 DBR=50000", {{0x34FF, 0x34}, {0x3400, 0x12}, {0x51234, 0x01}}, "X=1", {}, 3},
      {"LDX.W [dp]", 5, {0xCB, 0x25, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 0x02}}, "Y=2", {}, 3},
      {"LDX.W [abs]", 5, {0xCB, 0x26, 0x00, 0x20}, "", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34400, 0x03}}, "X=3", {}, 4},
      {"LDX.L (dp)", 5, {0xCB, 0x29, 0x50}, "D=300", {{0x350, 0}, {0x351, 0x30}, {0x3003, 0x80}}, "Z=8000 P=N", {}, 3},
      {"LDX.L (abs)", 5, {0xCB, 0x2A, 0xF0, 0xE1}, "", {{0xE1F0, 0x34}, {0xE1F1, 0x12}, {0x1234, 0x07}}, "X=7", {}, 4},
      {"LDX.L [dp]", 5, {0xCB, 0x2D, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, "P=Z", {}, 3},
      {"STX.B (dp)", 5, {0xCB, 0x30, 0x50}, "X=7 D=300", {{0x350, 0}, {0x351, 0x30}}, "", {{0x3000, 7}}, 3},
      {"STX.W (dp)", 5, {0xCB, 0x31, 0x50}, "X=7 Y=8 D=300", {{0x350, 0}, {0x351, 0x30}}, "", {{0x3000, 7}, {0x3001, 8}}, 3},
      {"STX.W (abs)", 5, {0xCB, 0x32, 0xF0, 0xE1}, "X=7 Y=8", {{0xE1F0, 0x00}, {0xE1F1, 0x30}}, "", {{0x3000, 7}, {0x3001, 8}}, 4},
      {"STX.B long", 5, {0xCB, 0x33, 0x00, 0x20, 0x03}, "X=7", {}, "", {{0x32000, 7}}, 5},
      {"STX.B [dp]", 5, {0xCB, 0x34, 0x30}, "X=7 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, "", {{0x33456, 7}}, 3},
      {"STX.W [dp]", 5, {0xCB, 0x35, 0x30}, "X=7 Y=8 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, "", {{0x33456, 7}, {0x33457, 8}}, 3},
      {"STX.W [abs]", 5, {0xCB, 0x36, 0x00, 0x20}, "X=7 Y=8", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}}, "", {{0x34400, 7}, {0x34401, 8}}, 4},
      {"STX.B abs,Y is not widened", 5, {0xCB, 0x37, 0x00, 0x20}, "X=7 Y=1 Z=1 E=1", {}, "", {{0x2001, 7}}, 4},
      {"STX.L (dp)", 5, {0xCB, 0x39, 0x50}, "X=7 Z=9 D=300", {{0x350, 0}, {0x351, 0x30}}, "", {{0x3000, 7}, {0x3002, 9}}, 3},
      {"STX.L (abs)", 5, {0xCB, 0x3A, 0xF0, 0xE1}, "Z=9", {{0xE1F0, 0x00}, {0xE1F1, 0x30}}, "", {{0x3002, 9}}, 4},
      {"STX.L [dp]", 5, {0xCB, 0x3D, 0x30}, "Z=9 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, "", {{0x33458, 9}}, 3},
      {"STX.L [abs]", 5, {0xCB, 0x3E, 0x00, 0x20}, "Z=9", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}}, "", {{0x34402, 9}}, 4},
      {"STY.B abs,X is widened", 5, {0xCB, 0xFC, 0x00, 0x20}, "X=2 Y=1 E=1", {}, "", {{0x2102, 1}}, 4},
      // zero stores in the pointer and index forms
      {"STZ.B (dp)", 5, {0xCB, 0x40, 0x50}, "D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 1}}, "", {{0x3000, 0}}, 3},
      {"STZ.W (dp)", 5, {0xCB, 0x41, 0x50}, "D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 1}}, "", {{0x3001, 0}}, 3},
      {"STZ.W (abs)", 5, {0xCB, 0x42, 0xF0, 0xE1}, "", {{0xE1F0, 0x00}, {0xE1F1, 0x30}, {0x3001, 1}}, "", {{0x3001, 0}}, 4},
      {"STZ.W (abs),X", 5, {0xCB, 0x43, 0xF0, 0xE1}, "X=2", {{0xE1F0, 0x00}, {0xE1F1, 0x30}, {0x3003, 1}}, "", {{0x3003, 0}}, 4},
      {"STZ.B [dp]", 5, {0xCB, 0x44, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 1}}, "", {{0x33456, 0}}, 3},
      {"STZ.W [dp]", 5, {0xCB, 0x45, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 1}}, "", {{0x33457, 0}}, 3},
      {"STZ.W [abs]", 5, {0xCB, 0x46, 0x00, 0x20}, "", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34401, 1}}, "", {{0x34401, 0}}, 4},
      {"STZ.W [abs],X", 5, {0xCB, 0x47, 0x00, 0x20}, "X=1", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34402, 1}}, "", {{0x34402, 0}}, 4},
      {"STZ.B (dp),X", 5, {0xCB, 0x48, 0x50}, "X=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 1}}, "", {{0x3001, 0}}, 3},
      {"STZ.L (dp)", 5, {0xCB, 0x49, 0x50}, "D=300", {{0x350, 0}, {0x351, 0x30}, {0x3003, 1}}, "", {{0x3003, 0}}, 3},
      {"STZ.L (abs)", 5, {0xCB, 0x4A, 0xF0, 0xE1}, "", {{0xE1F0, 0x00}, {0xE1F1, 0x30}, {0x3003, 1}}, "", {{0x3003, 0}}, 4},
      {"STZ.L (abs),X", 5, {0xCB, 0x4B, 0xF0, 0xE1}, "X=1", {{0xE1F0, 0x00}, {0xE1F1, 0x30}, {0x3004, 1}}, "", {{0x3004, 0}}, 4},
      {"STZ.B [dp],X", 5, {0xCB, 0x4C, 0x30}, "X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 1}}, "", {{0x33457, 0}}, 3},
      {"STZ.L [dp]", 5, {0xCB, 0x4D, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33459, 1}}, "", {{0x33459, 0}}, 3},
      {"STZ.L [abs]", 5, {0xCB, 0x4E, 0x00, 0x20}, "", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34403, 1}}, "", {{0x34403, 0}}, 4},
      {"STZ.L [abs],X", 5, {0xCB, 0x4F, 0x00, 0x20}, "X=1", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34404, 1}}, "", {{0x34404, 0}}, 4},
      {"STZ.B long", 5, {0xCB, 0x50, 0x00, 0x20, 0x03}, "", {{0x32000, 1}}, "", {{0x32000, 0}}, 5},
      {"STZ.W (dp),X", 5, {0xCB, 0x51, 0x50}, "X=2 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3003, 1}}, "", {{0x3003, 0}}, 3},
      {"STZ.L (dp),X", 5, {0xCB, 0x52, 0x50}, "X=2 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3005, 1}}, "", {{0x3005, 0}}, 3},
      {"STZ.W dp,X uses the byte X with E set", 5, {0xCB, 0x53, 0xF0}, "X=20 Y=3 E=1 D=3400", {{0x3410, 1}, {0x3411, 1}, {0x3412, 1}}, "", {{0x3410, 0}, {0x3411, 0}, {0x3412, 1}}, 3},
      {"STZ.B long,X with E", 5, {0xCB, 0x54, 0x00, 0x20, 0x03}, "X=1 Y=1 Z=1 E=1", {{0x42101, 1}}, "", {{0x42101, 0}}, 5},
      {"STZ.W [dp],X", 5, {0xCB, 0x55, 0x30}, "X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33458, 1}}, "", {{0x33458, 0}}, 3},
      {"STZ.L [dp],X", 5, {0xCB, 0x56, 0x30}, "X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x3345A, 1}}, "", {{0x3345A, 0}}, 3},
      {"STZ.L dp,X", 5, {0xCB, 0x57, 0xF0}, "X=20 D=3400", {{0x3413, 1}}, "", {{0x3413, 0}}, 3},
      // the byte compares of X and Y
      {"CPX.B (dp)", 5, {0xCB, 0x58, 0x50}, "X=40 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 0x40}}, "P=ZC", {}, 3},
      {"CPX.B [dp]", 5, {0xCB, 0x5C, 0x30}, "X=40 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 0x41}}, "P=N", {}, 3},
      {"CPX.B dp,Y", 5, {0xCB, 0x68, 0xF0}, "X=40 Y=20 D=3400", {{0x3410, 0xC1}}, "P=-", {}, 3},
      {"CPX.B abs,Y wraps in the bank", 5, {0xCB, 0x6C, 0xF0, 0xFF}, "X=40 Y=20 DBR=50000", {{0x50010, 0x40}}, "P=ZC", {}, 3},
      {"CPX.B long", 5, {0xCB, 0xC0, 0x00, 0x20, 0x03}, "X=40", {{0x32000, 0x3F}}, "P=C", {}, 5},
      {"CPY.B dp,X", 5, {0xCB, 0xCC, 0xF0}, "X=20 Y=5 E=1 D=3400", {{0x3410, 5}}, "P=ZC", {}, 3},
      {"CPY.B abs,X widened", 5, {0xCB, 0xD8, 0x00, 0x20}, "X=1 Y=5 E=1", {{0x2501, 5}}, "P=ZC", {}, 4},
      {"CPY.B (dp)", 5, {0xCB, 0xE4, 0x50}, "Y=5 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 6}}, "P=N", {}, 3},
      {"CPY.B [dp]", 5, {0xCB, 0xF0, 0x30}, "Y=5 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 4}}, "P=C", {}, 3},
      {"CPX.W (dp)", 5, {0xCB, 0x78, 0x50}, "X=1 Y=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 1}, {0x3001, 1}}, "P=ZC", {}, 3},
      {"CPX.W [dp]", 5, {0xCB, 0x7C, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 1}}, "P=N", {}, 3},
      {"CPX.W (abs)", 5, {0xCB, 0x88, 0xF0, 0xE1}, "Y=1", {{0xE1F0, 0x00}, {0xE1F1, 0x30}}, "P=C", {}, 4},
      {"CPX.W [abs]", 5, {0xCB, 0x8C, 0x00, 0x20}, "", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}}, "P=ZC", {}, 4},
      {"CPX.L (dp)", 5, {0xCB, 0x98, 0x50}, "Z=1234 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3002, 0x34}, {0x3003, 0x12}}, "P=ZC", {}, 3},
      {"CPX.L [dp]", 5, {0xCB, 0x9C, 0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33459, 0x80}}, "P=N", {}, 3},
      {"CPX.L (abs)", 5, {0xCB, 0xA8, 0xF0, 0xE1}, "X=6", {{0xE1F0, 0x00}, {0xE1F1, 0x30}, {0x3000, 5}}, "P=C", {}, 4},
      {"CPX.L [abs]", 5, {0xCB, 0xAC, 0x00, 0x20}, "X=5", {{0x2000, 0x00}, {0x2001, 0x44}, {0x2002, 0x03}, {0x34400, 6}}, "P=N", {}, 4},
      // read-modify-write edges
      {"ASL.W dp crosses the page end", 5, {0xCB, 0xB8, 0xFF}, "D=3400", {{0x34FF, 0x01}, {0x3500, 0xC0}}, "P=NC", {{0x34FF, 0x02}, {0x3500, 0x80}, {0x3400, 0}}, 3},
      {"INC.W abs at FFFFFF sets flags, writes nothing", 5, {0xCB, 0xEC, 0xFF, 0xFF}, "DBR=FF0000 P=NZ", {{0xFFFFFF, 0x41}}, "P=-", {{0xFFFFFF, 0x41}}, 4},
      {"LSR.L dp of 1", 5, {0xCB, 0xC5, 0x10}, "", {{0x10, 1}}, "P=ZC", {{0x10, 0}}, 3},
      {"DEC.B long of 0 leaves C", 5, {0xCB, 0xFD, 0x00, 0x20, 0x03}, "P=C", {}, "P=NC", {{0x32000, 0xFF}}, 5},
      // decimal mode reaches the byte ADC and SBC only
      {"ADC.B (dp),X decimal", 5, {0xCB, 0x60, 0x50}, "A=99 D=300 P=D", {{0x350, 0}, {0x351, 0x30}, {0x3000, 1}}, "A=0 P=DZC", {}, 3},
      {"SBC.B [dp],X decimal", 5, {0xCB, 0x74, 0x30}, "A=10 D=300 P=DC", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 1}}, "A=9 P=DC", {}, 3},
      {"ADC.W decimal is binary", 5, {0xCB, 0x59, 0x50}, "A=9 D=300 P=D", {{0x350, 0}, {0x351, 0x30}, {0x3000, 1}}, "A=A", {}, 3},
  });
}

// A product goes to the accumulator part with its upper half in the next register up: B for .B, C
// for .W and Z:Y:X for .L. A quotient goes to the same place as the lower half and the remainder
// to that of the upper half. N and Z follow the lower half or the quotient; C says that the other
// half is not 0.
TEST_F(Cpu65Wide, MultiplyAndDivide) {
  // $58 x $F0 = $5280, so A = 80, B = 52, with N from bit 7 of A and C because B is not 0. $80 x 2
  // = $100 sets Z as well as C, since only A counts for Z. 7 / 2 leaves 3 in A and 1 in B with C
  // set. Dividing by 0 fills quotient and remainder with ones and sets N, Z and C together; the
  // unreadable byte at D = $1000000 reads as 0 and ends the same way.
  run({
      {"MUL.B #", 5, {0xDB, 0x00, 0xF0}, "A=58 C=7", {}, "A=80 B=52 P=NC", {}, 3},
      {"MUL.B # low byte 0", 5, {0xDB, 0x00, 0x02}, "A=80", {}, "A=0 B=1 P=ZC", {}, 3},
      {"MUL.B 10 x 10", 5, {0xDB, 0x00, 0x10}, "A=10", {}, "A=0 B=1 P=ZC", {}, 3},
      {"DIV.B # F0", 5, {0xDB, 0x01, 0xF0}, "A=58", {}, "A=0 B=58 P=ZC", {}, 3},
      {"DIV.B # 2", 5, {0xDB, 0x01, 0x02}, "A=7 P=V", {}, "A=3 B=1 P=VC", {}, 3},
      {"DIV.B # 2 of 1", 5, {0xDB, 0x01, 0x02}, "A=1", {}, "A=0 B=1 P=ZC", {}, 3},
      {"DIV.B dp of an unreadable byte", 5, {0xDB, 0x05, 0x10}, "A=9 D=1000000", {}, "A=FF B=FF P=NZC", {}, 3},
      {"MUL.B dp", 5, {0xDB, 0x04, 0x10}, "A=3", {{0x10, 3}}, "A=9 B=0", {}, 3},
      {"MUL.B dp,X ignores E", 5, {0xDB, 0x08, 0x10}, "A=3 X=1 Y=1 E=1", {{0x11, 3}}, "A=9 B=0", {}, 3},
      {"DIV.B dp,X", 5, {0xDB, 0x09, 0x10}, "A=9 X=1", {{0x11, 3}}, "A=3 B=0", {}, 3},
      {"MUL.B (dp)", 5, {0xDB, 0x0C, 0x50}, "A=3 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=9", {}, 3},
      {"DIV.B (dp)", 5, {0xDB, 0x0D, 0x50}, "A=9 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=3", {}, 3},
      {"MUL.B (dp),X", 5, {0xDB, 0x10, 0x50}, "A=3 X=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 3}}, "A=9", {}, 3},
      {"DIV.B (dp),X", 5, {0xDB, 0x11, 0x50}, "A=9 X=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 3}}, "A=3", {}, 3},
      {"MUL.B [dp]", 5, {0xDB, 0x14, 0x30}, "A=3 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=9", {}, 3},
      {"DIV.B [dp]", 5, {0xDB, 0x15, 0x30}, "A=9 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=3", {}, 3},
      {"MUL.B [dp],X", 5, {0xDB, 0x18, 0x30}, "A=3 X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 3}}, "A=9", {}, 3},
      {"DIV.B [dp],X", 5, {0xDB, 0x19, 0x30}, "A=9 X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 3}}, "A=3", {}, 3},
      {"MUL.B abs", 5, {0xDB, 0x1C, 0x00, 0x20}, "A=3", {{0x2000, 3}}, "A=9", {}, 4},
      {"DIV.B abs", 5, {0xDB, 0x1D, 0x00, 0x20}, "A=9", {{0x2000, 3}}, "A=3", {}, 4},
      {"MUL.B abs,X", 5, {0xDB, 0x20, 0x00, 0x20}, "A=3 X=1", {{0x2001, 3}}, "A=9", {}, 4},
      {"DIV.B abs,X", 5, {0xDB, 0x21, 0x00, 0x20}, "A=9 X=1", {{0x2001, 3}}, "A=3", {}, 4},
      {"MUL.B long", 5, {0xDB, 0x24, 0x00, 0x20, 0x03}, "A=3", {{0x32000, 3}}, "A=9", {}, 5},
      {"DIV.B long", 5, {0xDB, 0x25, 0x00, 0x20, 0x03}, "A=9", {{0x32000, 3}}, "A=3", {}, 5},
      {"MUL.B long,X adds Z:Y:X with E", 5, {0xDB, 0x28, 0x00, 0x20, 0x03}, "A=3 X=1 Y=1 Z=1 E=1", {{0x42101, 3}}, "A=9", {}, 5},
      {"DIV.B long,X", 5, {0xDB, 0x29, 0x00, 0x20, 0x03}, "A=9 X=1", {{0x32001, 3}}, "A=3", {}, 5},
      {"MUL.W #8 is unsigned", 5, {0xDB, 0x2C, 0xF0}, "B=1 C=9", {}, "B=F0 C=0 P=N", {}, 3},
      {"DIV.W #8", 5, {0xDB, 0x2D, 0x10}, "A=23 B=1", {}, "A=12 B=0 C=3 P=C", {}, 3},
      {"MUL.W FFFF x FFFF", 5, {0xDB, 0x30, 0xFF, 0xFF}, "A=FF B=FF", {}, "A=1 B=0 C=FFFE P=C", {}, 4},
      {"DIV.W by 0", 5, {0xDB, 0x31, 0x00, 0x00}, "A=5", {}, "A=FF B=FF C=FFFF P=NZC", {}, 4},
      {"MUL.W dp", 5, {0xDB, 0x34, 0x10}, "A=3", {{0x11, 1}}, "A=0 B=3", {}, 3},
      {"DIV.W dp", 5, {0xDB, 0x35, 0x10}, "B=3", {{0x11, 1}}, "A=3 B=0", {}, 3},
      {"MUL.W dp,X", 5, {0xDB, 0x38, 0x10}, "A=3 X=1", {{0x12, 1}}, "A=0 B=3 X=1", {}, 3},
      {"DIV.W dp,X", 5, {0xDB, 0x39, 0x10}, "B=3 X=1", {{0x12, 1}}, "A=3 B=0", {}, 3},
      {"MUL.W (dp)", 5, {0xDB, 0x3C, 0x50}, "A=3 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=9", {}, 3},
      {"DIV.W (dp)", 5, {0xDB, 0x3D, 0x50}, "A=9 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=3", {}, 3},
      {"MUL.W (dp),X", 5, {0xDB, 0x40, 0x50}, "A=3 X=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 3}}, "A=9", {}, 3},
      {"DIV.W (dp),X", 5, {0xDB, 0x41, 0x50}, "A=9 X=1 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3001, 3}}, "A=3", {}, 3},
      {"MUL.W [dp]", 5, {0xDB, 0x44, 0x30}, "A=3 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=9", {}, 3},
      {"DIV.W [dp]", 5, {0xDB, 0x45, 0x30}, "A=9 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=3", {}, 3},
      {"MUL.W [dp],X", 5, {0xDB, 0x48, 0x30}, "A=3 X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 3}}, "A=9", {}, 3},
      {"DIV.W [dp],X", 5, {0xDB, 0x49, 0x30}, "A=9 X=1 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33457, 3}}, "A=3", {}, 3},
      {"MUL.W abs", 5, {0xDB, 0x4C, 0x00, 0x20}, "A=3", {{0x2000, 3}}, "A=9", {}, 4},
      {"DIV.W abs", 5, {0xDB, 0x4D, 0x00, 0x20}, "A=9", {{0x2000, 3}}, "A=3", {}, 4},
      {"MUL.W abs,X", 5, {0xDB, 0x50, 0x00, 0x20}, "A=3 X=1", {{0x2001, 3}}, "A=9", {}, 4},
      {"DIV.W abs,X", 5, {0xDB, 0x51, 0x00, 0x20}, "A=9 X=1", {{0x2001, 3}}, "A=3", {}, 4},
      {"MUL.W long", 5, {0xDB, 0x54, 0x00, 0x20, 0x03}, "A=3", {{0x32000, 3}}, "A=9", {}, 5},
      {"DIV.W long", 5, {0xDB, 0x55, 0x00, 0x20, 0x03}, "A=9", {{0x32000, 3}}, "A=3", {}, 5},
      {"MUL.W long,X", 5, {0xDB, 0x58, 0x00, 0x20, 0x03}, "A=3 X=1", {{0x32001, 3}}, "A=9", {}, 5},
      {"DIV.W long,X", 5, {0xDB, 0x59, 0x00, 0x20, 0x03}, "A=9 X=1", {{0x32001, 3}}, "A=3", {}, 5},
      {"MUL.L #8", 5, {0xDB, 0x5C, 0x02}, "A=FF B=FF C=FFFF X=9 Y=9 Z=9", {}, "A=FE X=1 Y=0 Z=0 P=NC", {}, 3},
      {"DIV.L #8", 5, {0xDB, 0x5D, 0x03}, "A=A", {}, "A=3 X=1 P=C", {}, 3},
      {"MUL.L #16", 5, {0xDB, 0x60, 0x00, 0x01}, "C=100", {}, "X=1 C=0 P=ZC", {}, 4},
      {"DIV.L #16", 5, {0xDB, 0x61, 0x00, 0x01}, "C=100", {}, "B=0 C=1 P=-", {}, 4},
      {"MUL.L largest", 5, {0xDB, 0x64, 0xFF, 0xFF, 0xFF, 0xFF}, "A=FF B=FF C=FFFF", {}, "A=1 B=0 C=0 X=FE Y=FF Z=FFFF P=C", {}, 6},
      {"DIV.L #32", 5, {0xDB, 0x65, 0x00, 0x00, 0x00, 0x80}, "C=FFFF A=FF B=FF", {}, "A=1 B=0 C=0 X=FF Y=FF Z=7FFF P=C", {}, 6},
      {"MUL.L dp", 5, {0xDB, 0x68, 0x10}, "A=3", {{0x10, 3}}, "A=9", {}, 3},
      {"DIV.L dp by 0", 5, {0xDB, 0x69, 0x10}, "A=3", {}, "A=FF B=FF C=FFFF X=FF Y=FF Z=FFFF P=NZC", {}, 3},
      {"MUL.L (dp)", 5, {0xDB, 0x6C, 0x50}, "A=3 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=9", {}, 3},
      {"DIV.L (dp)", 5, {0xDB, 0x6D, 0x50}, "A=9 D=300", {{0x350, 0}, {0x351, 0x30}, {0x3000, 3}}, "A=3", {}, 3},
      {"MUL.L [dp]", 5, {0xDB, 0x70, 0x30}, "A=3 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=9", {}, 3},
      {"DIV.L [dp]", 5, {0xDB, 0x71, 0x30}, "A=9 D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}, {0x33456, 3}}, "A=3", {}, 3},
      {"MUL.L abs", 5, {0xDB, 0x74, 0x00, 0x20}, "A=3", {{0x2000, 3}}, "A=9", {}, 4},
      {"DIV.L abs", 5, {0xDB, 0x75, 0x00, 0x20}, "A=9", {{0x2000, 3}}, "A=3", {}, 4},
      {"MUL.L long", 5, {0xDB, 0x78, 0x00, 0x20, 0x03}, "A=3", {{0x32000, 3}}, "A=9", {}, 5},
      {"DIV.L long", 5, {0xDB, 0x79, 0x00, 0x20, 0x03}, "A=9", {{0x32000, 3}}, "A=3", {}, 5},
  });
}

// Every page-3 entry without an instruction is a two-byte NOP of 3 cycles.
TEST_F(Cpu65Wide, VacantPageThreeEntries) {
  // Counted during the loop, so the test also fails if an entry appears or disappears without its
  // case being updated.
  int vacant = 0;
  for (int second = 0; second < 256; ++second) {
    // Reads the entry table directly: row $300 plus the second byte is what $DB followed by that
    // byte selects.
    if (cpu65_EntryTable[0x300 + second].Op != cpu65_Op::Vacant) continue;
    EXPECT_EQ(cpu65_DescMnemonic[0x300 + second], "???");
    // The third byte, $A9, must not be used: the final 2 in the case is the number of bytes
    // consumed. Registers and carry are given values so that a change to them could show.
    cpu65_CheckCase({"vacant " + std::to_string(second), 5, {0xDB, second, 0xA9}, "A=12 X=34 P=C", {}, "", {}, 3, 2});
    ++vacant;
  }
  // The 68 entries in use are 31 pairs of MUL and DIV, at second bytes $00 to $79, and 6 vector
  // operations.
  EXPECT_EQ(vacant, 256 - 68);
}

// Vector operands are offsets from D that name a destination and the two ends of a run, which may
// come in either order. The runs are handled as wholes, so overlap and the order of the bytes
// matter.
TEST_F(Cpu65Wide, VectorOperations) {
  // Fills 16 bytes with 1 to 16. All differ, so a copy that is shifted, reversed or smeared by
  // overlap cannot pass.
  auto run16 = [](int from) {
    Cpu65Memory m;
    for (int i = 0; i < 16; ++i) m.push_back({from + i, i + 1});
    return m;
  };
  // MOV.V $F0, $E1, $D2: copies D2..E1 to F0..FF, 16 bytes, 16 + 4 + 1 cycles
  Cpu65Case moveUp{"MOV.V to higher", 5, {0xDB, 0x02, 0xF0, 0xE1, 0xD2}, "D=3400", run16(0x34D2), "", run16(0x34F0), 21};
  cpu65_CheckCase(moveUp);
  // overlapping runs: up by one from the top down, down by one from the bottom up
  Cpu65Case upByOne{"MOV.V up by one", 5, {0xDB, 0x02, 0x11, 0x10, 0x1F}, "D=3400", run16(0x3410), "", run16(0x3411), 21};
  // The source $3410 to $341F moves to $3411. Copying from the bottom would overwrite $3411 before
  // it was read and spread the first byte over the whole run, so this direction has to start at
  // the top.
  cpu65_CheckCase(upByOne);
  Cpu65Case downByOne{"MOV.V down by one", 5, {0xDB, 0x02, 0x0F, 0x1F, 0x10}, "D=3400", run16(0x3410), "", run16(0x340F), 21};
  // The mirror case: the destination lies one below the source, so the copy must start at the
  // bottom. The ends are given high first here and low first in the case before.
  cpu65_CheckCase(downByOne);
  Cpu65Case pastThePage{"MOV.V past the direct page", 5, {0xDB, 0x02, 0xF8, 0x00, 0x0F}, "D=3400", run16(0x3400), "", run16(0x34F8), 21};
  // The destination $34F8 plus 15 is $3507: a vector runs on beyond the direct page instead of
  // wrapping to $3400.
  cpu65_CheckCase(pastThePage);
  // The cycles grow with the length: n + 4 for STZ.V, STB.V and ROL.V and n + 6 for ADC.V and
  // SBC.V, prefix included. Arithmetic goes from the lowest address up, carrying through C: ROL.V
  // of 80 01 with C set gives 01, whose carry turns the next byte into 03. N and Z are left alone,
  // so a sum of 0 does not set Z. SBC.V ends with C clear when it borrows, as in 0 - 1.
  run({
      {"STZ.V one byte", 5, {0xDB, 0x06, 0x10, 0x10}, "D=300", {{0x30F, 1}, {0x310, 1}, {0x311, 1}}, "", {{0x30F, 1}, {0x310, 0}, {0x311, 1}}, 5},
      {"STZ.V ends in either order", 5, {0xDB, 0x06, 0x10, 0x0F}, "D=300", {{0x30F, 1}, {0x310, 1}, {0x311, 1}}, "", {{0x30F, 0}, {0x310, 0}, {0x311, 1}}, 6},
      {"STZ.V E1..F0", 5, {0xDB, 0x06, 0xF0, 0xE1}, "D=3400", {{0x34E1, 1}, {0x34F0, 1}, {0x34F1, 1}}, "", {{0x34E1, 0}, {0x34F0, 0}, {0x34F1, 1}}, 20},
      {"STB.V", 5, {0xDB, 0x0A, 0x10, 0x12}, "A=AB", {{0x13, 1}}, "", {{0x10, 0xAB}, {0x11, 0xAB}, {0x12, 0xAB}, {0x13, 1}}, 7},
      {"ROL.V 80 01 with C", 5, {0xDB, 0x26, 0x10, 0x11}, "P=C", {{0x10, 0x80}, {0x11, 0x01}}, "P=-", {{0x10, 0x01}, {0x11, 0x03}}, 6},
      {"ROL.V FF FF", 5, {0xDB, 0x26, 0x10, 0x11}, "P=NZ", {{0x10, 0xFF}, {0x11, 0xFF}}, "P=NZC", {{0x10, 0xFE}, {0x11, 0xFF}}, 6},
      {"ADC.V FF 00 + 01 00", 5, {0xDB, 0x3A, 0x20, 0x30, 0x10, 0x11}, "", {{0x10, 0xFF}, {0x30, 0x01}}, "", {{0x20, 0x00}, {0x21, 0x01}}, 8},
      {"ADC.V 000000FF + 1", 5, {0xDB, 0x3A, 0x20, 0x30, 0x13, 0x10}, "", {{0x10, 0xFF}, {0x30, 0x01}}, "", {{0x20, 0}, {0x21, 1}, {0x22, 0}, {0x23, 0}}, 10},
      {"ADC.V FFFFFFFF + 1 into the first run", 5, {0xDB, 0x3A, 0x10, 0x30, 0x10, 0x13}, "", {{0x10, 0xFF}, {0x11, 0xFF}, {0x12, 0xFF}, {0x13, 0xFF}, {0x30, 1}}, "P=C", {{0x10, 0}, {0x11, 0}, {0x12, 0}, {0x13, 0}}, 10},
      {"SBC.V 0100 - 0001", 5, {0xDB, 0x3E, 0x20, 0x30, 0x10, 0x11}, "P=C", {{0x11, 0x01}, {0x30, 0x01}}, "P=C", {{0x20, 0xFF}, {0x21, 0x00}}, 8},
      {"SBC.V 0 - 1", 5, {0xDB, 0x3E, 0x20, 0x30, 0x10, 0x11}, "P=C", {{0x30, 0x01}}, "P=-", {{0x20, 0xFF}, {0x21, 0xFF}}, 8},
  });
}

// The prefixes: counters per entry, the prefix's cycle, an unreadable second
// byte, and a page-1 STP that a new run executes again.
TEST_F(Cpu65Wide, PrefixesCountAndStopStaysOnItsPrefix) {
  // The index is the page times $100 plus the second byte, here $42 $A1. The test compares with
  // the value read beforehand because the counter need not start at 0.
  const int64_t count = cpu65_PrefixCounters[0x1A1];
  cpu65_CheckCase({"LDA.L #32", 5, {0x42, 0xA1, 0x78, 0x56, 0x34, 0x12}, "", {}, "A=78 B=56 C=1234", {}, 6});
  EXPECT_EQ(cpu65_PrefixCounters[0x1A1], count + 1);

  // $42 as the last byte of memory: the second byte is the one at $000000
  // (0 here: WAI, which stays on its prefix).
  cpu65_CheckCase({"prefix at the top", 5, {0x42}, "PC=FFFFFF", {{0x000000, 0x00}}, "PC=FFFFFF", {}, 1});

  // A NOP, then the STP of page 1, $42 $40. The first run counts both and leaves PC on the prefix
  // at $1001.
  cpu65_TestPoke(0x1000, {0xEA, 0x42, 0x40, 0xEA});
  cpu65_PC = 0x1000;
  CaptureOutput out;
  EXPECT_EQ(cpu65_RunFor(100), 2);
  EXPECT_EQ(cpu65_PC, 0x1001);
  // The step over a stopped instruction applies to a start on $DB, not on $42, so the run executes
  // this STP once more, counts 1 and prints its line a second time.
  EXPECT_EQ(cpu65_RunFor(100), 1);  // the same STP again, not stepped over
  EXPECT_EQ(cpu65_PC, 0x1001);
  EXPECT_EQ(out.lines(), std::vector<std::string>(2, "cpu65_65VU24_140: CPU 65VU24 STP command"));
}

// Checks that each call pushes what the matching return expects: JSR two bytes, JSL four. If the
// sizes disagreed, PC or SP would be wrong at the end.
TEST_F(Cpu65Wide, CallsIntoTheDirectPageAndBack) {
  // JSR.B into a direct page of another bank warns and still jumps there.
  cpu65_TestPoke(0x1000, {0x42, 0x70, 0x10});
  cpu65_PC = 0x1000;
  // Puts the direct page in bank 2 while the program runs in bank 0, which is what the warning is
  // about. The two bytes pushed do not contain the caller's bank.
  cpu65_D = 0x23400;
  cpu65_SP = 0x1FF;
  {
    CaptureOutput out;
    cpu65_Step();
    EXPECT_EQ(out.lines(), std::vector<std::string>{
                               "CPU 65VU24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank."});
  }
  EXPECT_EQ(cpu65_PC, 0x23410);
  // $1002 is the last byte of the three-byte JSR.B, not the next instruction; the return adds the
  // 1.
  EXPECT_EQ(cpu65_TestPeek(0x1FF) << 8 | cpu65_TestPeek(0x1FE), 0x1002);
  // JSL [abs] then RTL comes back after the four-byte JSL; JSR.W (dp) then
  // RTS after the three-byte JSR.
  cpu65_TestPoke(0x1000, {0x42, 0x20, 0x00, 0x20, 0x42, 0x74, 0x50, 0x42, 0x40});
  cpu65_TestPoke(0x2000, {0x00, 0x30, 0x00});  // JSL target $3000
  cpu65_TestPoke(0x3000, {0x6B});              // RTL
  cpu65_TestPoke(0x50, {0x00, 0x31});          // JSR.W target $3100
  cpu65_TestPoke(0x3100, {0x60});              // RTS
  cpu65_SP = 0x1FF;
  // The JSR.W (dp) below must find its pointer at $50, so D can no longer point into bank 2.
  cpu65_D = 0;
  cpu65_PC = 0x1000;
  CaptureOutput quiet;
  // JSL, RTL, JSR.W, RTS and the STP at $1007. SP back at $1FF shows that RTL took off all four
  // bytes that JSL had pushed.
  EXPECT_EQ(cpu65_RunFor(100), 5);
  EXPECT_EQ(cpu65_PC, 0x1007);
  EXPECT_EQ(cpu65_SP, 0x1FF);
}

// The page-0 transfer into D does its arithmetic unsigned: a C register
// outside 16 bits (set by a service or the monitor) must not overflow.
TEST_F(Cpu65Wide, TcdWithAnyC) {
  // Replaces the fixture's type 5, where opcode $5B is TAD instead of TCD.
  cpu65_TestInit(4);
  // The lowest number of the type with $12 in its low byte. Moving it up by 8 bits does not fit a
  // signed 64-bit value, which would be undefined behaviour; in unsigned arithmetic the top bit
  // simply drops out and $1200 remains.
  cpu65_C = INT64_MIN | 0x12;
  cpu65_TestPoke(0x1000, {0x5B});
  cpu65_PC = 0x1000;
  cpu65_Step();
  EXPECT_EQ(cpu65_D, 0x1200);
  EXPECT_FALSE(cpu65_FlagZ);
}

}  // namespace
}  // namespace tav

// Corvanic's vocabulary: the fixed byte strings that the compiler recognises
// in a normalised source line and builds its generated lines from, and that
// the optimizer matches its window against. Plain ASCII; keywords are upper
// case and compared byte for byte, so "for" is no keyword.
//
// Contract
// - Each constant is read by name; nothing enumerates them. A compact line
//   is a piece glued to its operand: voc::JSRPUSH_ + "INTEGER".
// - The nine blanks of the label column are compiler state, not a piece.
//
//   if (startsWith(line, voc::PROCEDURE)) ...
//   emit(std::string(voc::LBL) + label);
#pragma once

#include <string_view>

namespace tav::voc {

// --- language words and report texts ---
inline constexpr std::string_view PROCEDURE = "PROCEDURE";
// Each view points at a string literal with static lifetime, so a stored copy of the view stays
// valid for the whole run. `inline` gives every source that includes the header the same object.
inline constexpr std::string_view FUNCTION = "FUNCTION";
inline constexpr std::string_view DATAMEM = "DATAMEM";
inline constexpr std::string_view REGISTER = "REGISTER";
inline constexpr std::string_view PROGRAM = "PROGRAM";
inline constexpr std::string_view COMMAND = "COMMAND";
inline constexpr std::string_view PRIVATE = "PRIVATE";
inline constexpr std::string_view VARMEM = "VARMEM";
inline constexpr std::string_view ARRMEM = "ARRMEM";
inline constexpr std::string_view PROMEM = "PROMEM";
inline constexpr std::string_view RESULT = "RESULT";
inline constexpr std::string_view WHILE = "WHILE";
inline constexpr std::string_view UNTIL = "UNTIL";
inline constexpr std::string_view ARRAY = "ARRAY";
// DATA is also the beginning of DATAMEM, so a prefix test for DATA accepts a DATAMEM line too;
// test the longer word first or check the byte that follows.
inline constexpr std::string_view DATA = "DATA";
inline constexpr std::string_view UNIT = "UNIT";
inline constexpr std::string_view USES = "USES";
inline constexpr std::string_view EXTERNAL = "EXTERNAL";
inline constexpr std::string_view FORWARD = "FORWARD";
inline constexpr std::string_view ROMCALL = "ROMCALL";
// FORWARD begins with these three letters, so startsWith(line, FOR) is true for it as well and
// cannot tell a loop from a FORWARD line by itself.
inline constexpr std::string_view FOR = "FOR";
inline constexpr std::string_view ENDFOR = "ENDFOR";
inline constexpr std::string_view AUX = "AUX";
inline constexpr std::string_view IF = "IF";
inline constexpr std::string_view CASEOF = "CASEOF";
inline constexpr std::string_view OTHERWISE = "OTHERWISE";
inline constexpr std::string_view ENDCASE = "ENDCASE";
inline constexpr std::string_view BEGIN = "BEGIN";
// END begins ENDFOR, ENDCASE, ENDIF and ENDWHILE. A prefix test for the bare word has to come
// after those four, or it takes their lines.
inline constexpr std::string_view END = "END";
inline constexpr std::string_view ELSE = "ELSE";
inline constexpr std::string_view ENDIF = "ENDIF";
inline constexpr std::string_view ENDWHILE = "ENDWHILE";
inline constexpr std::string_view REPEAT = "REPEAT";
// LIST is a prefix of both LISTON and LISTOFF; with the short word tested first, neither of the
// longer ones would be reached.
inline constexpr std::string_view LIST = "LIST";
inline constexpr std::string_view LISTON = "LISTON";
inline constexpr std::string_view LISTOFF = "LISTOFF";
inline constexpr std::string_view DEBUGON = "DEBUGON";
inline constexpr std::string_view DEBUGOFF = "DEBUGOFF";
inline constexpr std::string_view TO = "TO";
// DOWNTO holds TO at offset 4, and GOTO holds it at offset 2. A search for TO within a line
// therefore hits these words too, so DOWNTO has to be looked for first.
inline constexpr std::string_view DOWNTO = "DOWNTO";
inline constexpr std::string_view STEP = "STEP";
inline constexpr std::string_view THEN = "THEN";
inline constexpr std::string_view INLINE = "INLINE";
inline constexpr std::string_view PRINT = "PRINT";
inline constexpr std::string_view GOSUB = "GOSUB";
inline constexpr std::string_view GOTO = "GOTO";
inline constexpr std::string_view NEXT = "NEXT";
inline constexpr std::string_view RETURN = "RETURN";
inline constexpr std::string_view EXITFUNCTION = "EXITFUNCTION";
inline constexpr std::string_view EXITPROCEDURE = "EXITPROCEDURE";
inline constexpr std::string_view EXITPROGRAM = "EXITPROGRAM";
inline constexpr std::string_view EXITCOMMAND = "EXITCOMMAND";
// The word is built on CASE, not on CASEOF: gluing "EXIT" to the opening keyword would give
// EXITCASEOF, which matches nothing here.
inline constexpr std::string_view EXITCASE = "EXITCASE";
inline constexpr std::string_view EXITIF = "EXITIF";
inline constexpr std::string_view EXITFOR = "EXITFOR";
inline constexpr std::string_view EXITWHILE = "EXITWHILE";
inline constexpr std::string_view EXITREPEAT = "EXITREPEAT";
inline constexpr std::string_view POP = "POP";
inline constexpr std::string_view SEMICOLON = ";";
inline constexpr std::string_view SLASHES = "//";
inline constexpr std::string_view REM = "REM";
inline constexpr std::string_view PTR = "PTR";
inline constexpr std::string_view VAR = "VAR";
inline constexpr std::string_view SIZEOF = "SIZEOF";
// CASEOF starts with CASE, so a prefix match on this word also accepts the line that opens the
// block.
inline constexpr std::string_view CASE = "CASE";
inline constexpr std::string_view VARplus = "VAR+";
// This extends VAR+ by the hex sign, so text that matches it matches VARplus as well. Where the
// two forms are handled differently, this one must be tested first: "VAR+$10" passes both tests,
// "VAR+16" only the shorter.
inline constexpr std::string_view VARplusHex = "VAR+$";
inline constexpr std::string_view ARRAYplusHex = "ARRAY+$";
// The trailing blank is part of the column: "PROCEDURE" is 9 characters plus 1 blank, "FUNCTION"
// is 8 plus 2, so both fill 10 and what follows them lines up. Trimming either one shifts its
// column.
inline constexpr std::string_view PROCEDUREcol = "PROCEDURE ";
inline constexpr std::string_view FUNCTIONcol = "FUNCTION  ";
// Padded like VARcol to 4 characters, so the two can stand in the same column. For comparing
// keywords use PTR, which has no blank.
inline constexpr std::string_view PTRcol = "PTR ";
inline constexpr std::string_view VARcol = "VAR ";

// --- operator words, recognised inside expressions ---
inline constexpr std::string_view NOT = "NOT";
inline constexpr std::string_view DIV = "DIV";
inline constexpr std::string_view MOD = "MOD";
inline constexpr std::string_view AND = "AND";
// These two letters also occur inside FOR and FORWARD, and an operator may stand against a
// parenthesis without blanks, as in "(B)AND(A>5)". Finding the letters is therefore not enough;
// the neighbouring bytes decide whether it is an operator.
inline constexpr std::string_view OR = "OR";

// --- pieces of 65-family lines (several serve the 68QZ64 too) ---
inline constexpr std::string_view ADC = "ADC";
// The bare mnemonics from ADC to TYP are all three letters long, so in a compact line the operand
// starts at offset 3: "LDA#0" splits into "LDA" and "#0". A longer mnemonic added among them would
// break any code that cuts there.
inline constexpr std::string_view ASL = "ASL";
inline constexpr std::string_view BCC = "BCC";
inline constexpr std::string_view BCS = "BCS";
inline constexpr std::string_view BEQ = "BEQ";
inline constexpr std::string_view BNE = "BNE";
inline constexpr std::string_view BRA = "BRA";
inline constexpr std::string_view CLC = "CLC";
inline constexpr std::string_view CMP = "CMP";
inline constexpr std::string_view CPY = "CPY";
inline constexpr std::string_view DEC = "DEC";
inline constexpr std::string_view INC = "INC";
inline constexpr std::string_view JMP = "JMP";
inline constexpr std::string_view JSR = "JSR";
inline constexpr std::string_view LDA = "LDA";
inline constexpr std::string_view LDI = "LDI";
inline constexpr std::string_view LSR = "LSR";
inline constexpr std::string_view ROL = "ROL";
inline constexpr std::string_view ROR = "ROR";
inline constexpr std::string_view RTS = "RTS";
inline constexpr std::string_view SBC = "SBC";
inline constexpr std::string_view SEC = "SEC";
inline constexpr std::string_view STA = "STA";
inline constexpr std::string_view STI = "STI";
inline constexpr std::string_view STZ = "STZ";
inline constexpr std::string_view TAY = "TAY";
inline constexpr std::string_view TYA = "TYA";
inline constexpr std::string_view BAS = "BAS";
inline constexpr std::string_view BCH = "BCH";
inline constexpr std::string_view BST = "BST";
inline constexpr std::string_view DCB = "DCB";
inline constexpr std::string_view DCL = "DCL";
inline constexpr std::string_view DCW = "DCW";
// The last letter gives the width of the data, matching the size suffixes .B, .W, .L and .X: DCW
// takes $1234, DCL $12345678 and DCX $1122334455667788.
inline constexpr std::string_view DCX = "DCX";
inline constexpr std::string_view EQU = "EQU";
inline constexpr std::string_view INS = "INS";
inline constexpr std::string_view LBL = "LBL";
inline constexpr std::string_view ORG = "ORG";
inline constexpr std::string_view STR = "STR";
inline constexpr std::string_view TYP = "TYP";
// Three letters and two blanks make a field of 5 characters for printed text. It never equals the
// start of a compact line, where the operand follows BAS directly.
inline constexpr std::string_view BASlisting = "BAS  ";
// Behind the three-letter mnemonic, the branch pieces and LBLOPT. share the text "OPT.", so the
// same ending names the same label: "BEQOPT." + "7" branches to OPT.7, which "LBLOPT." + "7"
// defines. Change the spelling in all of them or in none.
inline constexpr std::string_view BCCOPT_ = "BCCOPT.";
inline constexpr std::string_view BCSOPT_ = "BCSOPT.";
inline constexpr std::string_view BEQOPT_ = "BEQOPT.";
inline constexpr std::string_view BNEOPT_ = "BNEOPT.";
inline constexpr std::string_view BRAOPT_ = "BRAOPT.";
inline constexpr std::string_view LBLOPT_ = "LBLOPT.";
inline constexpr std::string_view JSRBOOL_ = "JSRBOOL.";
inline constexpr std::string_view JSRPOP_ = "JSRPOP.";
inline constexpr std::string_view JSRPUSH_ = "JSRPUSH.";
// Same bytes as JSRPOP_ followed by "BOOLEAN", written out so that a whole line can be compared
// without building a string. The JSRPOP. and JSRPUSH. forms must keep the spelling of their
// prefix, or generated lines stop matching.
inline constexpr std::string_view JSRPOP_BOOLEAN = "JSRPOP.BOOLEAN";
inline constexpr std::string_view JSRPOP_INTEGER = "JSRPOP.INTEGER";
inline constexpr std::string_view JSRPUSH_BYTE = "JSRPUSH.BYTE";
inline constexpr std::string_view JSRPUSH_INTEGER = "JSRPUSH.INTEGER";
inline constexpr std::string_view JSRPUSH_LONGINT = "JSRPUSH.LONGINT";
inline constexpr std::string_view JSRSTR_NIL = "JSRSTR.NIL";
inline constexpr std::string_view JSRVOID = "JSRVOID";
// Differs from JSREXITTOSHELL only in jumping instead of calling: JMP stores no return address,
// JSR does. They are not interchangeable where the stack matters.
inline constexpr std::string_view JMPEXITTOSHELL = "JMPEXITTOSHELL";
inline constexpr std::string_view JSREXITTOSHELL = "JSREXITTOSHELL";
inline constexpr std::string_view JSRCHECKSTACK = "JSRCHECKSTACK";
inline constexpr std::string_view JSRRTSTACKINIT = "JSRRT.STACKINIT";  // the 65VU24 program's first instruction
inline constexpr std::string_view JMPhex1000 = "JMP$1000";
inline constexpr std::string_view CMPimm0 = "CMP#0";
inline constexpr std::string_view LDAimm = "LDA#";
inline constexpr std::string_view LDAimm0 = "LDA#0";
// Compare this with a whole line, not as a prefix: "LDA#16" also starts with "LDA#1". The same
// holds for the other pieces that end in a digit.
inline constexpr std::string_view LDAimm1 = "LDA#1";
inline constexpr std::string_view LDAimm2 = "LDA#2";
inline constexpr std::string_view LDAimm4 = "LDA#4";
inline constexpr std::string_view LDAimm8 = "LDA#8";
inline constexpr std::string_view LDIimm = "LDI#";
inline constexpr std::string_view LDIimm0 = "LDI#0";
inline constexpr std::string_view LDIimm1 = "LDI#1";
inline constexpr std::string_view LDIimm2 = "LDI#2";
inline constexpr std::string_view LDXimm = "LDX#";
inline constexpr std::string_view LDXimm1 = "LDX#1";
inline constexpr std::string_view LDXimm2 = "LDX#2";
inline constexpr std::string_view LDYimm0 = "LDY#0";
// LDA glued to VARplus. It also matches the start of a line with a hex offset, "LDAVAR+$10", so
// code that reads the number behind it must expect a "$".
inline constexpr std::string_view LDAVARplus = "LDAVAR+";
inline constexpr std::string_view LDIVARplus = "LDIVAR+";
inline constexpr std::string_view STIVARplus = "STIVAR+";
inline constexpr std::string_view STZVARplus = "STZVAR+";
inline constexpr std::string_view LDAZP_REGISTERplus = "LDAZP.REGISTER+";
inline constexpr std::string_view LDIZP_REGISTERplus = "LDIZP.REGISTER+";
inline constexpr std::string_view DCWZP_REGISTERplus = "DCWZP.REGISTER+";
inline constexpr std::string_view ZP_REGISTERplus = "ZP.REGISTER+";
// 65536 is one more than a 16-bit word can hold, so this line needs DCL; DCW could not carry the
// value.
inline constexpr std::string_view DCL65536 = "DCL65536";
// The dot belongs to the suffix, so it goes behind a name without one: "JSRPUSH" + ".INTEGER".
// Behind JSRPUSH_, which ends in a dot, it would give two dots.
inline constexpr std::string_view sfxINTEGER = ".INTEGER";

// --- pieces of 68QZ64 lines ---
inline constexpr std::string_view ADD = "ADD";
inline constexpr std::string_view SUB = "SUB";
inline constexpr std::string_view MULU = "MULU";
// DIV, the operator word, is a prefix of this instruction, so a prefix test for DIV cannot
// separate the two.
inline constexpr std::string_view DIVU = "DIVU";
inline constexpr std::string_view NEG = "NEG";
inline constexpr std::string_view CLR = "CLR";
inline constexpr std::string_view LEA = "LEA";
inline constexpr std::string_view MOVE = "MOVE";
inline constexpr std::string_view BHI = "BHI";
inline constexpr std::string_view BLS = "BLS";
inline constexpr std::string_view POPD = "POPD";
inline constexpr std::string_view PUSHD = "PUSHD";
// From here mnemonics differ in length and carry a size, so an operand's offset comes from the
// piece's own size(): 6 for "MOVE.B", 7 for "PUSHD.B".
inline constexpr std::string_view MOVE_B = "MOVE.B";
inline constexpr std::string_view MOVE_W = "MOVE.W";
inline constexpr std::string_view MOVE_L = "MOVE.L";
inline constexpr std::string_view MOVE_X = "MOVE.X";
inline constexpr std::string_view PUSHD_B = "PUSHD.B";
inline constexpr std::string_view PUSHD_W = "PUSHD.W";
inline constexpr std::string_view PUSHD_L = "PUSHD.L";
inline constexpr std::string_view PUSHD_X = "PUSHD.X";
inline constexpr std::string_view AND_Wimm = "AND.W#";
inline constexpr std::string_view AND_Limm = "AND.L#";
inline constexpr std::string_view AND_Ximm = "AND.X#";
inline constexpr std::string_view MOVE_Bimm = "MOVE.B#";
inline constexpr std::string_view MOVE_Wimm = "MOVE.W#";
inline constexpr std::string_view MOVE_Limm = "MOVE.L#";
inline constexpr std::string_view MOVE_Ximm = "MOVE.X#";
inline constexpr std::string_view PUSHD_Bimm = "PUSHD.B#";
inline constexpr std::string_view LINKimm = "LINK#";
// MOVE_Ximm with ":L:" behind the "#". Any line that matches this also matches MOVE_Ximm, so test
// this one first where they are treated differently.
inline constexpr std::string_view MOVE_XimmL = "MOVE.X#:L:";
// Read it as "MOVE.B" + "R0,": compact lines have no blank between size and operand, so the B is
// the size and not part of the register's name.
inline constexpr std::string_view MOVE_BR0comma = "MOVE.BR0,";
inline constexpr std::string_view MOVE_WR0comma = "MOVE.WR0,";
inline constexpr std::string_view MOVE_LR0comma = "MOVE.LR0,";
inline constexpr std::string_view MOVE_XR0comma = "MOVE.XR0,";
inline constexpr std::string_view MOVE_XR1comma = "MOVE.XR1,";
inline constexpr std::string_view MOVE_XR2comma = "MOVE.XR2,";
inline constexpr std::string_view POPD_XR0 = "POPD.XR0";
// Only the D separates this from POPD_XR0. Neither is a prefix of the other, but POP is a prefix
// of both.
inline constexpr std::string_view POP_XR0 = "POP.XR0";
inline constexpr std::string_view R0 = "R0";
inline constexpr std::string_view R1 = "R1";
// The comma's side fixes the operand's place: ",R0" finds R0 behind another operand, "R0," in
// front of one. An indexed operand such as "(R1,R0)" contains ",R0" too, so only a match at the
// end of the line shows that R0 is the last operand.
inline constexpr std::string_view commaR0 = ",R0";
inline constexpr std::string_view R0comma = "R0,";
inline constexpr std::string_view commaR1 = ",R1";
inline constexpr std::string_view commaR2 = ",R2";
inline constexpr std::string_view atRC = "(RC)";
inline constexpr std::string_view sizeB = ".B";
inline constexpr std::string_view sizeW = ".W";
inline constexpr std::string_view sizeL = ".L";
inline constexpr std::string_view sizeX = ".X";
// As long as the real size suffixes, two characters, so exchanging it for one of them leaves the
// offsets in the rest of the line unchanged.
inline constexpr std::string_view sizeUnknown = ".?";
inline constexpr std::string_view comma = ",";
inline constexpr std::string_view plus = "+";
inline constexpr std::string_view lparen = "(";
inline constexpr std::string_view rparen = ")";

// --- blank runs: field separator and report columns ---
inline constexpr std::string_view Blanks2 = "  ";
// Each blank run is a prefix of the longer ones, so a test for this one also succeeds on 8, 20 or
// 32 blanks. The number in the name is the exact length; report columns shift if the two disagree.
inline constexpr std::string_view Blanks4 = "    ";
inline constexpr std::string_view Blanks8 = "        ";
inline constexpr std::string_view Blanks20 = "                    ";
inline constexpr std::string_view Blanks32 = "                                ";

}  // namespace tav::voc

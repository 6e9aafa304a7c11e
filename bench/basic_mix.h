// The realistic mix of Corvanic statements that the compiler's speed is
// measured on: assignments with INTEGER, LONGINT and STRING expressions,
// array elements, single-line IF with PRINT, block IF/ELSE, WHILE, FOR,
// CASE, procedure and function calls, all inside procedures with parameters
// and locals, as programs are written. Compiles without error against empty
// runtime headers on both targets.
//
//   tav::Text source = basic_MixProgram(100000);   // about 100,000 lines
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/text.h"

namespace basic_mix {

inline std::string numbered(char letter, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%05d", letter, n);
  return name;
}

// A program of about `lines` source lines. Every procedure calls the one
// before it and the shared function, so calls have real targets.
inline tav::Text program(int lines) {
  std::string s;
  s.reserve(static_cast<std::size_t>(lines) * 20);
  int count = 0;
  auto add = [&](const std::string& line) {
    s += line;
    s += '\r';
    ++count;
  };
  add("PROGRAM MIX");
  add("INTEGER I,N,K");
  add("LONGINT SUM,TOTAL");
  add("BYTE CH");
  add("STRING(40) TXT");
  add("ARRAY INTEGER T(99)");
  add("ARRAY LONGINT LT(99)");
  for (int g = 0; g < 200; ++g) add("INTEGER " + numbered('G', g));
  add("FUNCTION TWICE(X:INTEGER):INTEGER");
  add("BEGIN");
  add("  RESULT X*2+1");
  add("END");
  constexpr int kBlocksPerProcedure = 10;
  for (int p = 0; count < lines - 40; ++p) {
    const std::string name = numbered('P', p);
    add("PROCEDURE " + name + "(A,B:INTEGER; S:STRING(20))");
    add("PRIVATE INTEGER C");
    add("LONGINT L");
    add("BEGIN");
    for (int b = 0; b < kBlocksPerProcedure && count < lines - 40; ++b) {
      const int k = (p * kBlocksPerProcedure + b) % 200;
      const std::string g1 = numbered('G', k), g2 = numbered('G', (k + 7) % 200);
      add("  C=A+B*2");
      add("  " + g1 + "=C-" + g2);
      add("  T(C)=T(C+1)+A");
      add("  IF C>10 THEN PRINT C");
      add("  PRINT \"WERT\";C");
      add("  SUM=SUM+L*3");
      add("  L=SUM-100000");
      add("  TXT=S+\"ABC\"");
      add("  IF TXT=\"ABC\" THEN TXT=TXT+S");
      add("  WHILE C>0");
      add("    C=C-1");
      add("    IF C=5 THEN EXITWHILE");
      add("  ENDWHILE");
      add("  FOR I=0 TO 9");
      add("    T(I)=I*C");
      add("    SUM=SUM+LT(I)");
      add("  NEXT");
      add("  CASEOF");
      add("  :C=1");
      add("    PRINT S");
      add("  :C=2");
      add("    L=L*2+SUM");
      add("  OTHERWISE");
      add("    K=K+1");
      add("  ENDCASE");
      add("  IF SUM>L");
      add("    PRINT \"GROSS\";SUM");
      add("  ELSE");
      add("    N=N+A");
      add("  ENDIF");
      add("  K=TWICE(C)+N");
      if (p > 0) add("  " + numbered('P', p - 1) + " C,B,TXT");
    }
    add("END");
  }
  add("BEGIN");
  while (count < lines - 1) add("  N=N+1");
  add("END");
  return tav::Text(s);
}

// A program whose one assignment has an expression of about `bytes`
// bytes on one line: INTEGER sums and products of three variables.
inline tav::Text longExpressionProgram(int bytes) {
  std::string s = "PROGRAM LONG\rINTEGER I,N,K\rBEGIN\r  N=I";
  static const char* const kTerms[] = {"+K", "*I", "-N", "+I*K"};
  for (int k = 0; static_cast<int>(s.size()) < bytes; ++k) s += kTerms[k % 4];
  s += "\rEND\r";
  return tav::Text(s);
}

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
inline int64_t statusKiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(f, line))
    if (line.compare(0, n, field) == 0) return std::stoll(line.substr(n + 1));
  return -1;
}

}  // namespace basic_mix

// About `lines` source lines of the mix.
inline tav::Text basic_MixProgram(int lines) { return basic_mix::program(lines); }

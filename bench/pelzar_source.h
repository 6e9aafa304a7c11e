// A generated 65816 program of a given number of lines, written twice: once
// for Pelzar and once for a general 65xx cross-assembler (64tass syntax), so
// that both assemble it to the same bytes and a whole-process comparison
// measures the same work.
//
// Shape, per block of ten lines: a label, an immediate load, a direct-page
// store, a load of a zero-page constant that is defined only at the block's
// end (a forward reference, settled by Pelzar's linker pass; the peer is
// told to keep the absolute form that Pelzar reserves), an indexed store, a
// forward branch, a long load, a backward branch, the forward branch's
// label and the constant. Every bank of 16,000 lines starts with an ORG, so
// two million lines fill 125 banks.
//
//   std::string pelzar = benchSource65816(200000, false);
//   std::string peer = benchSource65816(200000, true);
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tav {

inline constexpr int64_t kBenchLinesPerBank = 16000;

inline std::string benchSource65816(int64_t lines, bool peer) {
  std::string s;
  s.reserve(static_cast<std::size_t>(lines) * 16 + 64);
  char buf[96];
  auto line = [&](const char* text) {
    s += text;
    s += peer ? '\n' : '\r';
  };
  line(peer ? "\t.cpu \"65816\"" : "CPU 65816");
  for (int64_t i = 0; i * 10 < lines; ++i) {
    if (i * 10 % kBenchLinesPerBank == 0) {
      const int64_t bank = 1 + i * 10 / kBenchLinesPerBank;
      std::snprintf(buf, sizeof buf, peer ? "* = $%02X0000" : "ORG $%02X0000", static_cast<unsigned>(bank));
      line(buf);
    }
    const unsigned n = static_cast<unsigned>(i);
    const unsigned b = n & 0xFF;
    std::snprintf(buf, sizeof buf, peer ? "L%u" : "LBL L%u", n);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tlda #$%02X" : "LDA #$%02X", b);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tsta $%02X" : "STA $%02X ; direct page", (b * 3) & 0xFF);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tldx @w Z%u" : "LDX Z%u", n);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tsta $%04X,x" : "STA $%04X,X", 0x2000 + (n & 0xFFF));
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tbeq F%u" : "BEQ F%u", n);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tlda $%06X" : "LDA $%06X", 0x7E0000 + (n & 0xFFFF));
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "\tbne L%u" : "BNE L%u", n);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "F%u" : "LBL F%u", n);
    line(buf);
    std::snprintf(buf, sizeof buf, peer ? "Z%u = $%02X" : "EQU Z%u,$%02X", n, (b * 7 + 1) & 0xFF);
    line(buf);
  }
  return s;
}

}  // namespace tav

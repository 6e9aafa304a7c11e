// One-instruction cases for the 65-family tests: registers written as
// "A=12 X=34 P=NZ" (hex values; P lists the flags that are set, all others
// clear; E=1 sets the wide index), memory as address/byte pairs, and the
// expected registers, memory, cycles and program counter afterwards.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cpu65/run.h"
#include "cpu65/state.h"
#include "cpu65_fixture.h"

namespace tav {

struct Cpu65Regs {
  int64_t A = 0, B = 0, C = 0, X = 0, Y = 0, Z = 0, D = 0, S = 0x1FF, DBR = 0, PC = 0x1000;
  std::string P;  // flags set, from "NVDIZC"
  bool E = false;

  // Applies "A=12 X=34 P=NZ" on top of these values.
  Cpu65Regs with(const std::string& settings) const {
    Cpu65Regs r = *this;
    std::istringstream in(settings);
    for (std::string item; in >> item;) {
      const auto eq = item.find('=');
      const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
      if (key == "P") {
        r.P.clear();
        for (char f : std::string("NVDIZC"))
          if (value.find(f) != std::string::npos) r.P += f;
        continue;
      }
      const int64_t v = std::stoll(value, nullptr, 16);
      if (key == "A") r.A = v;
      else if (key == "B") r.B = v;
      else if (key == "C") r.C = v;
      else if (key == "X") r.X = v;
      else if (key == "Y") r.Y = v;
      else if (key == "Z") r.Z = v;
      else if (key == "D") r.D = v;
      else if (key == "S") r.S = v;
      else if (key == "DBR") r.DBR = v;
      else if (key == "PC") r.PC = v;
      else if (key == "E") r.E = v != 0;
      else ADD_FAILURE() << "unknown register " << key;
    }
    return r;
  }
  void load() const {
    cpu65_A = static_cast<uint8_t>(A);
    cpu65_B = static_cast<uint8_t>(B);
    cpu65_C = C;
    cpu65_X = static_cast<uint8_t>(X);
    cpu65_Y = static_cast<uint8_t>(Y);
    cpu65_Z = Z;
    cpu65_D = D;
    cpu65_SP = S;
    cpu65_DBR = DBR;
    cpu65_PC = PC;
    cpu65_FlagE = E;
    cpu65_FlagN = P.find('N') != std::string::npos;
    cpu65_FlagV = P.find('V') != std::string::npos;
    cpu65_FlagD = P.find('D') != std::string::npos;
    cpu65_FlagI = P.find('I') != std::string::npos;
    cpu65_FlagZ = P.find('Z') != std::string::npos;
    cpu65_FlagC = P.find('C') != std::string::npos;
  }
  static Cpu65Regs current() {
    Cpu65Regs r;
    r.A = cpu65_A; r.B = cpu65_B; r.C = cpu65_C; r.X = cpu65_X; r.Y = cpu65_Y; r.Z = cpu65_Z;
    r.D = cpu65_D; r.S = cpu65_SP; r.DBR = cpu65_DBR; r.PC = cpu65_PC; r.E = cpu65_FlagE;
    r.P.clear();
    if (cpu65_FlagN) r.P += 'N';
    if (cpu65_FlagV) r.P += 'V';
    if (cpu65_FlagD) r.P += 'D';
    if (cpu65_FlagI) r.P += 'I';
    if (cpu65_FlagZ) r.P += 'Z';
    if (cpu65_FlagC) r.P += 'C';
    return r;
  }
  std::string text() const {
    std::ostringstream o;
    o << std::hex << "A=" << A << " B=" << B << " C=" << C << " X=" << X << " Y=" << Y
      << " Z=" << Z << " D=" << D << " S=" << S << " DBR=" << DBR << " PC=" << PC
      << " E=" << E << " P=" << (P.empty() ? "-" : P);
    return o.str();
  }
  bool operator==(const Cpu65Regs&) const = default;
};

using Cpu65Memory = std::vector<std::pair<int64_t, int>>;

struct Cpu65Case {
  std::string Name;
  int Type = 4;
  std::vector<int> Code;       // placed at the PC of Before
  std::string Before;          // registers before
  Cpu65Memory Memory;          // bytes before
  std::string After;           // changes to the registers ("" none); PC defaults to PC + length
  Cpu65Memory MemoryAfter;     // bytes expected afterwards
  int Cycles = 0;
  int Length = -1;             // bytes consumed; -1: the code's length (ignored when After sets PC)
};

// Runs one instruction of the case and checks everything it names.
inline void cpu65_CheckCase(const Cpu65Case& c) {
  SCOPED_TRACE(c.Name + " type " + std::to_string(c.Type));
  const Cpu65Regs before = Cpu65Regs{}.with(c.Before);
  for (const auto& [address, value] : c.Memory) mmu_SetByte(address, value, 1);
  for (std::size_t i = 0; i < c.Code.size(); ++i)
    mmu_SetByte(before.PC + static_cast<int64_t>(i), c.Code[i], 1);
  before.load();
  Cpu65Regs expected = before.with(c.After);
  if (c.After.find("PC=") == std::string::npos)
    expected.PC = (before.PC + (c.Length >= 0 ? c.Length : static_cast<int>(c.Code.size()))) &
                  cpu65_AddressMask;
  const int64_t cycles = cpu65_Cycles;
  {
    CaptureOutput quiet;
    cpu65_Step();
  }
  EXPECT_EQ(Cpu65Regs::current().text(), expected.text());
  EXPECT_EQ(cpu65_Cycles - cycles, c.Cycles);
  for (const auto& [address, value] : c.MemoryAfter)
    EXPECT_EQ(mmu_GetByte(address, 1), value) << std::hex << "at $" << address;
  // Leave the memory as it was found for the next case.
  for (const auto& [address, value] : c.Memory) mmu_SetByte(address, 0, 1);
  for (const auto& [address, value] : c.MemoryAfter) mmu_SetByte(address, 0, 1);
}

}  // namespace tav

// The run loop takes most page-0 instructions itself instead of calling
// their handlers: for every processor type, a run of random code (every
// opcode, operands and data, instructions across page ends, jumps, calls,
// BRK, COP, block moves, the 65VU24's prefixes) ends in the same registers,
// flags, cycles and memory as the same code executed one handler at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cpu65/addressing.h"
#include "cpu65_cases.h"
#include "cpu65_fixture.h"
#include "vm/mmu.h"

namespace tav {
namespace {

class Cpu65Inline : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { cpu65_ResetState(); }
  void TearDown() override { cpu65_ResetState(); }
};

uint8_t* terminalMemory() { return mmu_KindMemory[mmu_KindTerminal]; }
constexpr std::size_t kMemory = mmu_TerminalMemoryServed;

// Random registers and a random place in the code to start from.
Cpu65Regs randomStart(int type, std::mt19937& random) {
  const auto byte = [&] { return static_cast<int64_t>(random() & 0xFF); };
  Cpu65Regs r;
  r.A = byte();
  r.B = byte();
  r.X = byte();
  r.Y = byte();
  r.C = byte();
  r.Z = byte();
  r.D = (byte() & 0x0F) << 8;
  r.S = 0x100 | byte();
  r.DBR = type >= 4 ? (byte() & 1) << 16 : 0;
  for (char f : std::string("NVDIZC"))
    if (byte() & 1) r.P += f;
  r.E = type == 5 && (byte() & 1);
  // Not on a $DB, which a run steps over at its start (the resume rule).
  do {
    r.PC = static_cast<int64_t>(random() % 0x10000);
  } while (mmu_GetByte(r.PC, 1) == 0xDB);
  return r;
}

// What a stretch of code left behind.
struct Outcome {
  std::string Registers;
  int64_t Cycles = 0;
  int64_t Instructions = 0;
  int64_t Opcode = 0;
  bool operator==(const Outcome&) const = default;
};

// Runs many short stretches from random starts, one handler at a time
// (cpu65_Step) or through the run loop (cpu65_RunFor), and gives what each
// left behind; the memory carries over from one to the next.
std::vector<Outcome> runStretches(int type, bool loop) {
  std::mt19937 random(0x65 + type);
  std::vector<Outcome> outcomes;
  CaptureOutput quiet;
  for (int stretch = 0; stretch < 400; ++stretch) {
    const int64_t length = 1 + static_cast<int64_t>(random() % 400);
    randomStart(type, random).load();
    const int64_t cycles = cpu65_Cycles;
    Outcome o;
    if (loop) {
      o.Instructions = cpu65_RunFor(length);
    } else {
      while (o.Instructions < length) {
        cpu65_Running = true;
        cpu65_Step();
        ++o.Instructions;
        if (!cpu65_Running) break;
      }
    }
    o.Registers = Cpu65Regs::current().text();
    o.Cycles = cpu65_Cycles - cycles;
    o.Opcode = cpu65_CurrentOpcode;
    outcomes.push_back(o);
  }
  return outcomes;
}

TEST_P(Cpu65Inline, RandomCodeRunsAsThroughTheHandlers) {
  const int type = GetParam();
  cpu65_TestInit(type);
  // All the memory the code can reach starts as a fresh machine's ($FF): what
  // an earlier test of the process left there (another test's cleared 16 MiB)
  // lets the code's own stores form a 65VU24 wait ($42 $00), which sleeps
  // 100 ms each time, and the run would depend on the order of the tests.
  std::memset(terminalMemory(), 0xFF, kMemory);
  std::mt19937 random(0x6502 + type);
  // Bank 0 and a little of bank 1 full of random bytes, without WAI (it
  // sleeps) and STP (it ends a stretch early): $CB and $DB below the
  // 65VU24, where they are prefixes, and its own $42 $00 and $42 $40.
  std::vector<uint8_t> code(0x11000);
  for (uint8_t& b : code) {
    b = static_cast<uint8_t>(random());
    if (type < 5 && (b == 0xCB || b == 0xDB)) b = 0xEA;
  }
  for (std::size_t a = 0; a + 1 < code.size(); ++a)
    if (type == 5 && code[a] == 0x42 && (code[a + 1] == 0x00 || code[a + 1] == 0x40))
      code[a + 1] = 0xEA;
  cpu65_TestPoke(0, code);
  const std::vector<uint8_t> memory(terminalMemory(), terminalMemory() + kMemory);

  const std::vector<Outcome> byHandlers = runStretches(type, false);
  const std::vector<uint8_t> memoryByHandlers(terminalMemory(), terminalMemory() + kMemory);
  std::memcpy(terminalMemory(), memory.data(), kMemory);
  const std::vector<Outcome> byLoop = runStretches(type, true);

  for (std::size_t i = 0; i < byLoop.size(); ++i) {
    SCOPED_TRACE("stretch " + std::to_string(i));
    EXPECT_EQ(byLoop[i].Instructions, byHandlers[i].Instructions);
    EXPECT_EQ(byLoop[i].Registers, byHandlers[i].Registers);
    EXPECT_EQ(byLoop[i].Cycles, byHandlers[i].Cycles);
    EXPECT_EQ(byLoop[i].Opcode, byHandlers[i].Opcode);
    if (!(byLoop[i] == byHandlers[i])) break;
  }
  EXPECT_TRUE(std::memcmp(terminalMemory(), memoryByHandlers.data(), kMemory) == 0);
}

INSTANTIATE_TEST_SUITE_P(EveryType, Cpu65Inline, ::testing::Range(0, 6));

}  // namespace
}  // namespace tav

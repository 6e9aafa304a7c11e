// Shared pieces of the 68QZ64 tests: a fixture with the 68QZ64 memory map,
// core 0's table and the exception vectors pointing at known addresses (no
// core threads), byte poking, and the encodings of the instructions the
// tests write by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "screen/events.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {

inline constexpr int64_t kCode = 0x1000;        // where test programs start
inline constexpr int64_t kStack = 0x20000;      // supervisor stack
inline constexpr int64_t kUserStack = 0x30000;  // user stack
inline constexpr int64_t kUnmapped = 0x8000000;  // beyond cpu_memory's 64 MiB
// Exception n's handler in the tests lies at kHandlerBase + vector offset.
inline constexpr int64_t kHandlerBase = 0x40000;

inline void cpu68_TestPoke(int64_t address, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1), 0);
}
inline void cpu68_TestPoke64(int64_t address, int64_t value) {
  ASSERT_EQ(mmu_SetExtended(address, value, 1), 0);
}
inline int64_t cpu68_TestPeek64(int64_t address) { return mmu_GetExtended(address, 1).Value; }

// Big-endian bytes of a value of n bytes.
inline std::vector<uint8_t> be(uint64_t v, int n) {
  std::vector<uint8_t> out;
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}
inline std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The handler address the tests give the vector at `vector`.
constexpr int64_t handlerFor(int64_t vector) { return kHandlerBase + vector; }

class Cpu68Test : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ResetEvents();
    mmu_Init(6, 16);
    mmu_ClearCpuMemory();
    resetCore();
  }
  // Core 0 as SetUp leaves it, memory as it is (for rows of a table).
  void resetCore() {
    cpu68_ResetState();
    cpu68_BuildHandlers_Core00();
    for (int64_t v = 0xFE00; v < 0x10000; v += 8) cpu68_TestPoke64(v, handlerFor(v));
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
    cpu68_SetReg(cpu68_RegSP, kStack);
    cpu68_SetReg(cpu68_RegUSP, kUserStack);
    cpu68_SetReg(cpu68_RegPC, kCode);
    out.clear();
  }
  void TearDown() override { t_ResetEvents(); }

  // Places the bytes at kCode, PC there, and executes one instruction.
  void exec(const std::vector<uint8_t>& bytes) {
    cpu68_TestPoke(kCode, bytes);
    cpu68_SetReg(cpu68_RegPC, kCode);
    cpu68_SetReg(cpu68_RegLastException, 0);
    cpu68_Step();
  }
  // Parks the supervisor stack and continues on the user stack.
  void userMode() {
    cpu68_SetReg(cpu68_RegSSP, cpu68_Reg(cpu68_RegSP));
    cpu68_SetReg(cpu68_RegSP, cpu68_Reg(cpu68_RegUSP));
    cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) & ~cpu68_SR_S);
  }
  int64_t reg(int i) const { return cpu68_Reg(i); }
  int64_t flags() const { return cpu68_Reg(cpu68_RegSR) & 15; }
  // The exception last taken (word 38) and whether PC went to its handler.
  bool took(int64_t vector) const { return cpu68_Reg(cpu68_RegPC) == handlerFor(vector); }

  CaptureOutput out;
};

}  // namespace tav

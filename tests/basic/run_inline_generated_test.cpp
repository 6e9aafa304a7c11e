// Generated programs whose INLINE lines read the registers and flags the
// compiler's code left (A, X, Y, N and Z on the 65VU24; R0's low byte, N
// and Z on the 68QZ64), after statements of every kind the optimizer
// rewrites, after calls of the program's routines, at the starts and ends
// of loop bodies and blocks: with the optimizer on they print what they
// print with it off. The programs come
// from fixed seeds, so every run checks the same ones; the first that
// differs stops the test with its source and its optimized assembly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "inline_program_generator.h"
#include "run_harness.h"

namespace tav {
namespace {

constexpr int kPrograms = 100;     // per processor
constexpr int kLoopPrograms = 20;  // per processor, with long loops
// On the 68QZ64, R0's low byte: R1 and R0's wider parts may still hold what
// the runtime's start left there, computed from the program's addresses,
// which move when the optimizer shortens the program.
constexpr uint32_t kWidths68 = 1;
constexpr bool kReadR1 = false;

class InlineGenerated : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  void expectSame(InlineProgramGenerator& generator, const std::string& name, int count) {
    const int64_t target = GetParam();
    for (int n = 0; n < count; ++n) {
      const std::string source = InlineProgramGenerator::text(generator.program());
      const BasicRun off = compileAndRunText("@OPTIMIZEOFF\r" + source, target);
      ASSERT_TRUE(off.Ran) << name << " " << n << ":\n" << source << off.Listing << off.AssemblyReport
                           << rows(off.Screen);
      ASSERT_LE(off.Lines.size(), std::size_t{InlineProgramGenerator::kMaxRows}) << "rows scrolled away:\n" << source;
      const BasicRun on = compileAndRunText("@OPTIMIZEON\r" + source, target);
      ASSERT_TRUE(on.Ran) << name << " " << n << ":\n" << source << on.Listing << on.AssemblyReport
                          << rows(on.Screen);
      ASSERT_EQ(rows(on.Lines), rows(off.Lines)) << name << " " << n << ":\n" << source << "\n" << on.Assembly;
    }
  }
};

TEST_P(InlineGenerated, PrintTheSameWithTheOptimizerOn) {
  InlineProgramGenerator generator(GetParam() == 3 ? 6803 : 6502, GetParam(), false, true, kWidths68, kReadR1);
  expectSame(generator, "program", kPrograms);
}

TEST_P(InlineGenerated, LoopsPrintTheSameWithTheOptimizerOn) {
  InlineProgramGenerator generator(GetParam() == 3 ? 68030 : 65020, GetParam(), true, true, kWidths68, kReadR1);
  expectSame(generator, "loop program", kLoopPrograms);
}

INSTANTIATE_TEST_SUITE_P(Targets, InlineGenerated, ::testing::Values(int64_t{2}, int64_t{3}),
                         [](const auto& info) { return info.param == 3 ? std::string("QZ64") : std::string("VU24"); });

}  // namespace
}  // namespace tav

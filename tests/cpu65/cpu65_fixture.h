// Shared pieces of the 65-family tests: a fixture that initialises the
// machine quietly for a processor type, byte loading, and a tiny assembler
// with labels for the hand-written test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cpu65/addressing.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "tools/diag.h"

namespace tav {

// Initialises the machine for a type with its lines captured.
inline void cpu65_TestInit(int type) {
  CaptureOutput quiet;
  cpu65_Init(type, false);
}

inline void cpu65_TestPoke(int64_t address, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1);
}

inline uint8_t cpu65_TestPeek(int64_t address) {
  return static_cast<uint8_t>(mmu_GetByte(address, 1));
}

// A few bytes at a time, labels resolved when the program is placed.
class Asm65 {
 public:
  explicit Asm65(int64_t origin) : origin_(origin) {}
  int64_t here() const { return origin_ + static_cast<int64_t>(bytes_.size()); }
  Asm65& b(std::initializer_list<int> bytes) {
    for (int v : bytes) bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Asm65& w(int64_t v) { return b({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF)}); }
  Asm65& label(const std::string& name) {
    labels_[name] = here();
    return *this;
  }
  // Opcode and an 8-bit displacement to a label.
  Asm65& branch(int opcode, const std::string& target) {
    b({opcode});
    fixups_.push_back({bytes_.size(), target, true});
    bytes_.push_back(0);
    return *this;
  }
  // Opcode and the 16-bit address of a label.
  Asm65& abs(int opcode, const std::string& target) {
    b({opcode});
    fixups_.push_back({bytes_.size(), target, false});
    bytes_.push_back(0);
    bytes_.push_back(0);
    return *this;
  }
  int64_t address(const std::string& name) const { return labels_.at(name); }
  // Resolves the labels and writes the bytes to memory.
  void place() {
    for (const Fixup& f : fixups_) {
      const int64_t target = labels_.at(f.Label);
      if (f.Relative) {
        const int64_t next = origin_ + static_cast<int64_t>(f.At) + 1;
        const int64_t d = target - next;
        EXPECT_TRUE(d >= -128 && d <= 127) << "branch to " << f.Label << " too far";
        bytes_[f.At] = static_cast<uint8_t>(d);
      } else {
        bytes_[f.At] = static_cast<uint8_t>(target);
        bytes_[f.At + 1] = static_cast<uint8_t>(target >> 8);
      }
    }
    cpu65_TestPoke(origin_, bytes_);
  }

 private:
  struct Fixup {
    std::size_t At;
    std::string Label;
    bool Relative;
  };
  int64_t origin_;
  std::vector<uint8_t> bytes_;
  std::map<std::string, int64_t> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace tav

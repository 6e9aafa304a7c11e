// Corvanic programs with INLINE lines that read the registers and flags the
// compiler's code left, drawn from a seed: the same seed and target give the
// same programs on every machine. Run with the optimizer off and on, such a
// program prints the same unless a rewrite changed what a register or flag
// holds where an INLINE line starts.
//
// Contract
// - Target 2 (65VU24): a read stores A, Y, X and the flags N and Z (PHP,
//   PLA, AND #$82) through STA, STY, STX or STI; target 3 (68QZ64): the
//   flags N and Z of the status byte (MOVE.B SR, before anything that sets
//   flags, AND.B #12) and R0 and R1 in a width of B, W, L or X each (the
//   widths and R1 as the caller asks). Every read lands in one of four sets of
//   variables declared first, so their VAR offsets are fixed; PRINT shows a
//   set before another read overwrites it, and the program's last lines
//   print every set and every variable.
// - The reads follow assignments of every shape over BYTE, INTEGER and
//   LONGINT, PRINT, one-line IFs, GOSUB and procedure calls, stand at the
//   start and end of FOR bodies, right after NEXT, ELSE and ENDIF, inside
//   IF blocks and between other INLINE lines (NOP and lines that load a
//   register). Every variable gets a value before it is read: a program
//   prints the same on every run.
// - Loops: programs built around FOR loops of 100-2000 rounds with INLINE
//   lines in their bodies (no PRINT inside), for comparing emulated
//   instruction counts.
// - A program prints at most kMaxRows rows, fewer than the 65VU24 runtime's
//   window shows above its closing prompt (24), so that none scrolls away.
//
//   InlineProgramGenerator g(65, 2);
//   const std::string source = InlineProgramGenerator::text(g.program());
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class InlineProgramGenerator {
 public:
  static constexpr int kMaxRows = 22;
  static constexpr int kSets = 4;  // sets 0-2 for the main body, 3 for the routines
  // The rows the program's last lines print: every set, then the variables.
  static constexpr int kClosingRows = kSets + 1;

  // `widths`: the 68QZ64's registers are read as a byte, a word, a long or
  // whole, the first `widths` of these; R1 only with `readR1`.
  InlineProgramGenerator(uint32_t seed, int64_t target, bool loops = false, bool routines = true, uint32_t widths = 4,
                         bool readR1 = true)
      : random_(seed), target_(target), loops_(loops), withRoutines_(routines), widths_(widths), readR1_(readR1) {}

  // The lines of the next program, without an optimizer line.
  std::vector<std::string> program() {
    lines_.clear();
    routines_.clear();
    pending_.assign(kSets, false);
    rows_ = 0;
    multiplier_ = 1;
    const bool vu = target_ == 2;
    std::vector<std::string> head = {"PROGRAM G"};
    if (vu) {
      std::string sets = "BYTE ";
      for (int s = 0; s < kSets; ++s)
        sets += std::string(s ? "," : "") + setName(s) + "A," + setName(s) + "Y," + setName(s) + "X," + setName(s) + "F";
      head.push_back(sets);
    } else {
      std::string words = "LONGINT ", flags = "BYTE ";
      for (int s = 0; s < kSets; ++s) {
        words += std::string(s ? "," : "") + setName(s) + "0H," + setName(s) + "0L," + setName(s) + "1H," + setName(s) + "1L";
        flags += std::string(s ? "," : "") + setName(s) + "F";
      }
      head.push_back(words);
      head.push_back(flags);
    }
    head.insert(head.end(), {"BYTE B,C,D", "INTEGER I,J,K", "LONGINT M,N", "INTEGER Z1,Z2,Z3"});
    // Routines: GOSUB targets after the program's EXITPROGRAM, or a
    // procedure declared before the body; each may read into set 3.
    const int routines = loops_ ? 0 : static_cast<int>(below(3)) * (withRoutines_ ? 1 : 0);
    std::vector<std::string> tail;
    for (int n = 0; n < routines; ++n) {
      Routine r;
      const bool procedure = below(2) == 1;
      r.Name = procedure ? "TU" + std::to_string(n) : "HOP" + std::to_string(n);
      r.Gosub = !procedure;
      std::vector<std::string> body;
      lines_.swap(body);
      const uint32_t statements = 1 + below(3);
      for (uint32_t s = 0; s < statements; ++s) lines_.push_back(assignment());
      if (below(3) == 0) lines_.push_back(pick(clobbers()));
      if (below(2) == 1) {
        readInto(3);
        lines_.push_back(printSet(3));
        r.Rows = 1;
      }
      if (below(3) == 0) lines_.push_back("INLINE NOP");
      lines_.swap(body);
      if (procedure) {
        head.push_back("PROCEDURE " + r.Name);
        head.push_back("BEGIN");
        head.insert(head.end(), body.begin(), body.end());
        head.push_back("END");
      } else {
        tail.push_back(r.Name + ":");
        tail.insert(tail.end(), body.begin(), body.end());
        tail.push_back("RETURN");
      }
      routines_.push_back(r);
    }
    lines_ = head;
    lines_.push_back("BEGIN");
    initialise();
    if (loops_) {
      const uint32_t loops = 1 + below(2);
      for (uint32_t n = 0; n < loops; ++n) {
        block(0, 1 + below(2));
        bigLoop();
      }
      block(0, 1 + below(2));
    } else {
      block(0, 3 + below(6));
    }
    for (int s = 0; s < kSets; ++s) lines_.push_back(printSet(s));
    lines_.push_back("PRINT B;\" \";C;\" \";D;\" \";I;\" \";J;\" \";K;\" \";M;\" \";N");
    if (!tail.empty()) {
      lines_.push_back("EXITPROGRAM");
      lines_.insert(lines_.end(), tail.begin(), tail.end());
    }
    lines_.push_back("END");
    return lines_;
  }

  // The lines as one source text, each ended by CR.
  static std::string text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r";
    return s;
  }

 private:
  struct Routine {
    std::string Name;
    bool Gosub = true;
    int Rows = 0;  // rows one call prints
  };

  uint32_t below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[below(static_cast<uint32_t>(from.size()))];
  }

  static std::string setName(int s) { return std::string(1, static_cast<char>('P' + s)); }
  static std::string var(int offset) { return "VAR+" + std::to_string(offset); }

  // 65VU24: set s is the bytes A, Y, X, flags at VAR+4s (A and Y side by
  // side, as STI stores them). 68QZ64: set s is R0 and R1 as two LONGINTs
  // each at VAR+16s (high long first), its flag byte at VAR+64+s.
  void readInto(int s) {
    std::vector<std::string> reads;
    if (target_ == 2) {
      const int base = 4 * s;
      const bool all = chance(60);
      bool a = all || chance(50), y = all || chance(50), x = all || chance(50), f = all || chance(50);
      if (!a && !y && !x && !f) a = true;
      if (a && y && chance(25)) {
        reads.push_back("INLINE STI " + var(base));
      } else {
        if (a) reads.push_back("INLINE STA " + var(base));
        if (y) reads.push_back("INLINE STY " + var(base + 1));
      }
      if (x) reads.push_back("INLINE STX " + var(base + 2));
      shuffle(reads);
      if (f) {
        // The stores leave the flags alone: PHP may stand anywhere among them.
        reads.insert(reads.begin() + below(static_cast<uint32_t>(reads.size()) + 1), "INLINE PHP");
        // N and Z: C and V after the runtime's stack routines come from the
        // evaluation stack's address, which lies after the program and so
        // moves when the optimizer shortens it.
        reads.insert(reads.end(), {"INLINE PLA", "INLINE AND #$82", "INLINE STA " + var(base + 3)});
      }
    } else {
      const int base = 16 * s;
      const bool all = chance(60);
      bool r0 = all || chance(50), r1 = (all || chance(50)) && readR1_;
      const bool f = all || chance(50);
      if (!r0 && !r1) r0 = true;
      // The low end of the value lies at the end of the high-first pair.
      const auto store = [this](const std::string& reg, int at) {
        const uint32_t w = below(widths_);
        const char* size[] = {".B", ".W", ".L", ".X"};
        const int offset[] = {7, 6, 4, 0};
        return "INLINE MOVE" + std::string(size[w]) + " " + reg + "," + var(at + offset[w]);
      };
      if (r0) reads.push_back(store("R0", base));
      if (r1) reads.push_back(store("R1", base + 8));
      shuffle(reads);
      // A MOVE sets the flags: the status byte is read first, N and Z of
      // it: C and V may still be what the runtime's start left, comparing
      // the program's addresses, which move when the optimizer shortens it.
      if (f) {
        reads.insert(reads.begin(), {"INLINE MOVE.B SR," + var(16 * kSets + s), "INLINE AND.B #12," + var(16 * kSets + s)});
      }
    }
    lines_.insert(lines_.end(), reads.begin(), reads.end());
  }

  void shuffle(std::vector<std::string>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(static_cast<uint32_t>(i))]);
  }

  std::string printSet(int s) const {
    const std::string n = setName(s);
    if (target_ == 2) return "PRINT \"" + n + " \";" + n + "A;\" \";" + n + "Y;\" \";" + n + "X;\" \";" + n + "F";
    return "PRINT \"" + n + " \";" + n + "0H;\" \";" + n + "0L;\" \";" + n + "1H;\" \";" + n + "1L;\" \";" + n + "F";
  }

  bool rowsLeft(int rows) const {
    return rows_ + static_cast<int64_t>(rows) * multiplier_ <= kMaxRows - kClosingRows;
  }

  void flush(int s) {
    if (!pending_[s]) return;
    pending_[s] = false;
    rows_ += multiplier_;
    lines_.push_back(printSet(s));
  }

  // A read of the registers here, into a set that holds nothing unprinted
  // (so that a read right after NEXT or ENDIF stays right there); where
  // none is free, an INLINE line that reads nothing.
  void read() {
    for (int s = 0; s < 3; ++s) {
      if (pending_[s]) continue;
      readInto(s);
      pending_[s] = true;
      return;
    }
    lines_.push_back(chance(50) ? std::string("INLINE NOP") : pick(clobbers()));
  }

  // Between statements: prints what is waiting, now and then, where the
  // rows allow it (in a long loop they never do: the sets wait for the
  // program's end, and reads past them become lines that read nothing).
  void settle() {
    if (!rowsLeft(3)) return;
    int waiting = 0;
    for (int s = 0; s < 3; ++s) waiting += pending_[s];
    if (waiting == 0 || (waiting < 2 && chance(50))) return;
    for (int s = 0; s < 3; ++s) flush(s);
  }

  // INLINE lines that load a register: the compiler's code after them may
  // not count on what it left there before. X holds the 65VU24 runtime's
  // stack and stays.
  std::vector<std::string> clobbers() const {
    if (target_ == 2) return {"INLINE LDA #77", "INLINE LDY #0", "INLINE LDY #255", "INLINE LDA #0"};
    return {"INLINE MOVE.L #77,R0", "INLINE MOVE.W #$FFFF,R1", "INLINE MOVE.X #-1,R0", "INLINE CLR.X R1"};
  }

  void initialise() {
    for (int s = 0; s < kSets; ++s) {
      if (target_ == 2) {
        for (const char* r : {"A", "Y", "X", "F"}) lines_.push_back(setName(s) + r + "=0");
      } else {
        for (const char* r : {"0H", "0L", "1H", "1L", "F"}) lines_.push_back(setName(s) + r + "=0");
      }
    }
    for (const char* v : {"B", "C", "D"}) lines_.push_back(std::string(v) + "=" + std::to_string(below(256)));
    for (const char* v : {"I", "J", "K"}) lines_.push_back(std::string(v) + "=" + std::to_string(below(65536)));
    for (const char* v : {"M", "N"}) lines_.push_back(std::string(v) + "=" + std::to_string(random_()));
  }

  // Variables of one type, and constants that suit them.
  struct Kind {
    std::vector<std::string> Vars;
    std::vector<std::string> Constants;
  };
  const Kind& kind(uint32_t k) const {
    static const std::vector<Kind> kinds = {
        {{"B", "C", "D"}, {"0", "1", "2", "3", "7", "100", "128", "200", "255"}},
        {{"I", "J", "K"}, {"0", "1", "2", "3", "255", "256", "1000", "32767", "65535"}},
        {{"M", "N"}, {"0", "1", "2", "65535", "65536", "100000", "2147483647", "4294967295"}},
    };
    return kinds[k];
  }

  std::string assignment() {
    const uint32_t k = below(3);
    const Kind& t = kind(k);
    const std::string v = pick(t.Vars);
    // Now and then the other operand is of another type.
    const std::string w = chance(20) ? pick(kind(below(3)).Vars) : pick(t.Vars);
    const std::string c = pick(t.Constants);
    const std::vector<std::string> shapes = {
        v + "=" + c,           v + "=" + w,           v + "=" + v + "+1",     v + "=" + v + "-1",
        v + "=" + v + "*2",    v + "=" + v + "/2",    v + "=" + v + "+" + w,  v + "=" + v + "-" + w,
        v + "=" + w + "+" + c, v + "=" + w + "-" + c, v + "=" + v + "*" + w,  v + "=" + w + "*3",
        v + "=" + w + "+" + w, v + "=" + c + "-" + w, v + "=" + w + "/4",     v + "=" + v + "+" + v,
        v + "=0",              v + "=1",
    };
    return pick(shapes);
  }

  std::string condition() {
    const uint32_t k = below(3);
    const std::string v = pick(kind(k).Vars);
    const std::string right = chance(30) ? pick(kind(k).Vars) : pick(kind(k).Constants);
    return v + pick(std::vector<std::string>{"=", "<>", "<", ">"}) + right;
  }

  // A FOR loop's counter for the depth, and a round count that keeps the
  // rows and the run short.
  std::string forLine(int depth, uint32_t rounds) {
    return "FOR Z" + std::to_string(depth + 1) + "=1 TO " + std::to_string(rounds);
  }

  void loopBody(int depth, uint32_t rounds, uint32_t statements) {
    const int64_t outer = multiplier_;
    multiplier_ *= rounds;
    if (chance(40)) read();
    block(depth + 1, statements);
    if (chance(60)) read();  // the body's end
    multiplier_ = outer;
    lines_.push_back("NEXT");
    if (chance(50)) read();  // right after NEXT
  }

  // Loops mode: a long loop whose body has INLINE lines and no PRINT.
  void bigLoop() {
    settle();
    const uint32_t rounds = pick(std::vector<uint32_t>{100, 500, 1000, 2000});
    lines_.push_back(forLine(0, rounds));
    loopBody(0, rounds, 1 + below(4));
  }

  void block(int depth, uint32_t statements) {
    for (uint32_t n = 0; n < statements; ++n) {
      settle();
      const uint32_t what = below(20);
      if (what < 2 && depth < 2) {
        lines_.push_back("IF " + condition());
        if (chance(50)) read();  // the condition's flags and registers
        block(depth + 1, 1 + below(3));
        if (chance(40)) {
          lines_.push_back("ELSE");
          if (chance(50)) read();
          block(depth + 1, 1 + below(3));
        }
        lines_.push_back("ENDIF");
        if (chance(60)) read();
        continue;
      }
      if (what < 4 && depth < 2) {
        const uint32_t rounds = 1 + below(3);
        lines_.push_back(forLine(depth, rounds));
        loopBody(depth, rounds, 1 + below(3));
        continue;
      }
      if (what < 6) {
        lines_.push_back("IF " + condition() + " THEN " + assignment());
      } else if (what < 7 && rowsLeft(1)) {
        rows_ += multiplier_;
        lines_.push_back("PRINT " + pick(kind(below(3)).Vars));
      } else if (what < 8 && !routines_.empty()) {
        const Routine& r = pick(routines_);
        if (!rowsLeft(r.Rows)) continue;
        rows_ += static_cast<int64_t>(r.Rows) * multiplier_;
        lines_.push_back(r.Gosub ? "GOSUB " + r.Name : r.Name);
      } else if (what < 9) {
        lines_.push_back(chance(50) ? std::string("INLINE NOP") : pick(clobbers()));
      } else {
        lines_.push_back(assignment());
      }
      if (chance(55)) read();
      if (chance(10)) read();  // two reads, one INLINE line after the other
    }
  }

  std::mt19937 random_;
  int64_t target_;
  bool loops_;
  bool withRoutines_;
  uint32_t widths_;
  bool readR1_;
  std::vector<std::string> lines_;
  std::vector<Routine> routines_;
  std::vector<bool> pending_;  // a set read and not yet printed
  int64_t rows_ = 0;           // rows the program prints at most so far
  int64_t multiplier_ = 1;     // the rounds of the loops around the current line
};

}  // namespace tav

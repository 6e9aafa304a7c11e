// Every runtime routine that the compiler and its optimizer can call, each
// defined in the target's runtime library. The names are not written down
// here: they come out of the compiler.
// - Binary operators: bas_CompleteOperator for every byte the operator
//   stack can hold and every pair of operand types.
// - Conversions: bas_EmitConversion for every pair of types.
// - Everything else (loads and stores per storage class, unary operators,
//   conditions, PRINT, the calls that the optimizer makes of constants and
//   counters, the runtime header's functions): small statements over every
//   type in every storage class, each kept when the compiler accepts it,
//   then compiled together at @OPTIMIZEOFF and @OPTIMIZEON.
// A name is defined when a program that calls it assembles against the
// runtime without "Symbol could not be resolved".
// And the runtime's sources that the names are read from: only regular
// files within the size of a source, read again once they change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assembler/runstate.h"
#include "basic/emit.h"
#include "basic/expression.h"
#include "basic/state.h"
#include "basic_fixture.h"
#include "run_harness.h"
#include "tests/asuser.h"
#include "tests/memory_limited_child.h"
#include "tools/hostfiles.h"

namespace tav {
namespace {

// The runtime routine that a generated line calls, or "" when it calls none
// (a native instruction, a label of the program, an address).
std::string calledRoutine(std::string line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  line.erase(0, first);
  if (line.rfind("JSR", 0) != 0) return "";
  std::string name = line.substr(3);
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z')) return "";
  return name;
}

// The line with every V that stands alone (not in a word such as VOID or
// DIV, not in a string constant) written as reach.
std::string reached(const std::string& line, const std::string& reach) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    const bool letterBefore = i > 0 && std::isalpha(static_cast<unsigned char>(line[i - 1]));
    const bool letterAfter = i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]));
    if (c == 'V' && !quoted && !letterBefore && !letterAfter) out += reach;
    else out += c;
  }
  return out;
}

// A storage class: how a variable V of type T is declared and reached.
struct StorageClass {
  std::string Name;
  bool InProcedure;      // V is a local or a parameter of procedure Q
  std::string Declare;   // with T for the type's declaration
  std::string Reach;     // how V is written in a statement
  std::string Argument;  // Q's argument from the main program, when a parameter
};

const std::vector<StorageClass>& storageClasses() {
  static const std::vector<StorageClass> all = {
      {"global", false, "T V", "V", ""},
      {"AUX", false, "AUX T V", "V", ""},
      {"ARRAY", false, "ARRAY T V(3)", "V(1)", ""},
      {"local", true, "T V", "V", ""},
      {"REGISTER", true, "REGISTER T V", "V", ""},
      {"value parameter", true, "(V:T)", "V", "W"},
      {"VAR parameter", true, "(VAR V:T)", "V", "W"},
      {"PTR parameter", true, "(PTR V:T)", "V", "W"},
  };
  return all;
}

// Statements over V (the class's variable) and W (a global of V's type);
// B, I, L, X, F, S are globals of every value type. Several lines make one
// statement where a construct needs them.
const std::vector<std::vector<std::string>>& statementForms() {
  static const std::vector<std::vector<std::string>> all = [] {
    std::vector<std::vector<std::string>> f = {
        {"V=W"}, {"W=V"}, {"V=5"}, {"V=0"}, {"V=\"7\""}, {"W=-V"}, {"B=NOT V"}, {"B=~V"},
        {"IF V THEN PRINT 1"}, {"IF NOT V THEN PRINT 1"}, {"WHILE V", "V=W", "ENDWHILE"},
        {"REPEAT", "V=W", "UNTIL V"}, {"PRINT V"}, {"PRINT V;"}, {"PRINT V,"}, {"PRINT V;W"},
        {"FOR V=1 TO 3", "NEXT"}, {"V=V+1"}, {"V=V-1"}, {"V=V+W"}, {"V=V-W"}, {"V=V*W"}, {"V=V/W"},
        {"V=V MOD W"}, {"V=V^W"}, {"V=V AND W"}, {"V=V OR W"}, {"V=V*256"}, {"V=V DIV 256"},
        {"V=V+65536"}, {"V=V-65536"}, {"V=V+300"}, {"IF V=300 THEN PRINT 1"}, {"IF V<>W THEN PRINT 1"},
        {"IF V<300 THEN PRINT 1"}, {"IF V<=W THEN PRINT 1"}, {"IF V>5 THEN PRINT 1"},
        {"IF V>=W THEN PRINT 1"}, {"WHILE V<5", "V=V+1", "ENDWHILE"}, {"REPEAT", "V=V+1", "UNTIL V>=5"},
        {"B=V=W"}, {"B=V<W"}, {"B=V>W"}, {"B=V<=W"}, {"B=V>=W"}, {"B=V<>W"}, {"POKE 24576,V"},
        {"V=PEEK(24576)"}, {"DOKE 24576,V"}, {"B=LOBYTE(V)"}, {"B=HIBYTE(V)"}, {"I=HIWORD(V)"},
        {"VOID V"}, {"S=CHAR(V)"}, {"PRINT CHAR(V)"}, {"S=REPEATASC(V,3)"}, {"S=REPEATASC(65,V)"},
        {"V=READBYTE"}, {"V=READINTEGER"}, {"V=READLONGINT"}, {"V=READSTRING"}, {"RESTORE"},
        {"CALL V"}, {"V=\"\""}, {"PRINT \"A\";V"}};
    for (int k = 2; k <= 9; ++k) {
      f.push_back({"V=V*" + std::to_string(k)});
      f.push_back({"V=V DIV " + std::to_string(k)});
      f.push_back({"V=V MOD " + std::to_string(k)});
    }
    for (const char* other : {"B", "I", "L", "X", "F", "S"}) {
      f.push_back({"V=" + std::string(other)});
      f.push_back({std::string(other) + "=V"});
      f.push_back({"PRINT V+" + std::string(other)});
      f.push_back({"PRINT " + std::string(other) + "+V"});
    }
    return f;
  }();
  return all;
}

class RuntimeNames : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  void prepare(int64_t target) {
    bas_SetStandardOptions(target);
    bas_Target = target;
    asm_SetCPU(target == 3 ? "68QZ64" : "65VU24");
    asm_LibraryPath65x = libraryFolder();
    asm_LibraryPath68x = libraryFolder();
    bas_OptPrinter = 0;
  }

  // Compiles a program; its generated text (CR as LF), or "" when the
  // compiler refused it.
  std::string compiled(const std::vector<std::string>& lines) {
    std::string source;
    for (const std::string& l : lines) source += l + "\r";
    CaptureOutput out;
    prepare(GetParam());
    std::filesystem::remove(dir_ / "prog.asm");
    bas_Compile(Text(source), (dir_ / "prog.bas").string(), 139);
    if (bas_ErrorCount != 0 || !std::filesystem::exists(dir_ / "prog.asm")) return "";
    std::string text = readFile(dir_ / "prog.asm");
    for (char& c : text)
      if (c == '\r') c = '\n';
    return text;
  }

  void collectCalls(const std::string& text, std::set<std::string>& names) {
    std::string line;
    for (char c : text + "\n") {
      if (c != '\n') {
        line += c;
        continue;
      }
      const std::string name = calledRoutine(line);
      if (!name.empty() && name != "Q") names.insert(name);
      line.clear();
    }
  }

  // The type names that a declaration takes, by the compiler.
  std::vector<std::string> declarableTypes() {
    std::vector<std::string> types;
    for (int64_t t = 1; t < bas_TypeCount; ++t) {
      const std::string name(bas_TypeName(t));
      if (!compiled({"PROGRAM P", name + " X", "BEGIN", "END"}).empty()) types.push_back(name);
    }
    return types;
  }

  // The program for one type and storage class with the given statement
  // forms, at an optimizer level ("" for none).
  static std::vector<std::string> program(const std::string& type, const StorageClass& c,
                                          const std::vector<std::vector<std::string>>& forms,
                                          const std::string& level) {
    const std::string declared = type == "STRING" ? "STRING(10)" : type;
    std::string declaration = c.Declare;
    declaration.replace(declaration.find('T'), 1, declared);
    std::vector<std::string> p;
    if (!level.empty()) p.push_back(level);
    p.insert(p.end(), {"PROGRAM P", "BYTE B", "INTEGER I", "LONGINT L", "EXTENDED X", "BOOLEAN F", "STRING(10) S",
                       declared + " W"});
    if (!c.InProcedure) p.push_back(declaration);
    std::vector<std::string> body;
    for (const std::vector<std::string>& form : forms)
      for (const std::string& l : form) body.push_back(reached(l, c.Reach));
    if (c.InProcedure) {
      const bool parameter = declaration[0] == '(';
      p.push_back("PROCEDURE Q" + (parameter ? declaration : std::string()));
      if (!parameter) p.push_back(declaration);
      p.push_back("BEGIN");
      p.insert(p.end(), body.begin(), body.end());
      p.push_back("END");
      p.push_back("BEGIN");
      p.push_back(c.Argument.empty() ? "Q" : "Q " + c.Argument);
    } else {
      p.push_back("BEGIN");
      p.insert(p.end(), body.begin(), body.end());
    }
    p.push_back("END");
    return p;
  }

  // The forms that the compiler accepts for the type and class, found by
  // halves: most sets are accepted whole.
  void acceptedForms(const std::string& type, const StorageClass& c,
                     const std::vector<std::vector<std::string>>& forms,
                     std::vector<std::vector<std::string>>& accepted) {
    if (forms.empty()) return;
    if (!compiled(program(type, c, forms, "")).empty()) {
      accepted.insert(accepted.end(), forms.begin(), forms.end());
      return;
    }
    if (forms.size() == 1) return;
    const auto half = forms.begin() + static_cast<std::ptrdiff_t>(forms.size() / 2);
    acceptedForms(type, c, {forms.begin(), half}, accepted);
    acceptedForms(type, c, {half, forms.end()}, accepted);
  }

  // The names that no module or label of the runtime defines: one program
  // calls them all, before the runtime's include.
  std::set<std::string> undefined(const std::set<std::string>& names) {
    std::string text = compiled({"PROGRAM P", "BEGIN", "END"});
    const std::string include = GetParam() == 3 ? "Runtime68QZ64.asm" : "Runtime65VU24.asm";
    const std::size_t at = text.rfind(include);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return names;
    std::string calls;
    for (const std::string& n : names) calls += std::string(9, ' ') + "JSR  " + n + "\n";
    text.insert(text.rfind('\n', at) + 1, calls);
    for (char& c : text)
      if (c == '\n') c = '\r';
    CaptureOutput out;
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_Assemble(Text(text), (dir_ / "calls.asm").string(), 139);
    const std::string unresolved = "Symbol could not be resolved: \"";
    std::set<std::string> missing;
    for (const std::string& line : asm_ListingLines) {
      const std::string s(line);
      const std::size_t found = s.find(unresolved);
      if (found == std::string::npos) continue;
      std::string name = s.substr(found + unresolved.size());
      if (!name.empty() && name.back() == '"') name.pop_back();
      missing.insert(name);
    }
    return missing;
  }
};

TEST_P(RuntimeNames, EveryRoutineTheCompilerCallsIsDefined) {
  const int64_t target = GetParam();
  std::set<std::string> names;
  const std::vector<std::string> types = declarableTypes();
  ASSERT_GE(types.size(), 6u);

  // Every operator byte and every pair of operand types.
  prepare(target);
  bas_Reset();
  std::vector<int64_t> codes;
  for (int64_t t = 1; t < bas_TypeCount; ++t)
    for (const std::string& name : types)
      if (name == bas_TypeName(t)) codes.push_back(t);
  {
    CaptureOutput out;
    for (int64_t op = 1; op < 256; ++op)
      for (int64_t left : codes)
        for (int64_t right : codes) {
          bas_StatementLines.clear();
          bas_StatementLineCount = 0;
          bas_ErrorCount = 0;
          bas_Operators[0].Char = op;
          bas_Operators[0].Type = left;
          bas_Operators[0].Line = 0;
          bas_OpTop = 1;
          bas_CurrentType = right;
          bas_CompleteOperator();
          if (bas_ErrorCount != 0) continue;
          for (int64_t i = 0; i < bas_StatementLineCount; ++i)
            if (const std::string n = calledRoutine(bas_StatementLines[i].Elements); !n.empty()) names.insert(n);
        }
    for (int64_t from : codes)
      for (int64_t to : codes) {
        if (from == to) continue;
        bas_StatementLines.clear();
        bas_StatementLineCount = 0;
        bas_ErrorCount = 0;
        bas_EmitConversion(from, to);
        if (bas_ErrorCount == 0 && bas_StatementLineCount == 1)
          names.insert(calledRoutine(bas_StatementLines[0].Elements));
      }
  }
  const std::size_t fromTables = names.size();

  // Every statement form the compiler accepts, per type and storage class.
  int64_t programs = 0;
  for (const std::string& type : types)
    for (const StorageClass& c : storageClasses()) {
      if (compiled(program(type, c, {}, "")).empty()) continue;  // the class does not take the type
      std::vector<std::vector<std::string>> accepted;
      acceptedForms(type, c, statementForms(), accepted);
      for (const char* level : {"@OPTIMIZEOFF", "@OPTIMIZEON"}) {
        const std::string text = compiled(program(type, c, accepted, level));
        EXPECT_FALSE(text.empty()) << type << " " << c.Name << " " << level
                                   << ": the accepted statements together are refused";
        collectCalls(text, names);
        ++programs;
      }
    }
  EXPECT_GT(programs, 60);

  const std::set<std::string> missing = undefined(names);
  std::string list;
  for (const std::string& n : missing) list += n + " ";
  EXPECT_TRUE(missing.empty()) << "not defined in the runtime: " << list;
  std::fprintf(stderr, "target %d: %zu names (%zu from the operator and conversion tables), %lld programs\n",
               static_cast<int>(target), names.size(), fromTables, static_cast<long long>(programs));
}

INSTANTIATE_TEST_SUITE_P(Targets, RuntimeNames, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 3 ? std::string("QZ64") : std::string("VU24"); });

class RuntimeSources : public BasicTest {
 protected:
  // The errors of a program that defines the label.
  std::vector<int64_t> labelErrors(const std::string& label) {
    compile({"PROGRAM P", "BEGIN", label + ":", "END"});
    return errors();
  }
};

// The runtime's sources beside its header are taken only as regular files
// within the size of a source: a pipe (which would block the compile), a
// link to a device (read without end) or a huge sparse file adds no name
// and says why, at once, while the other source's names still count. Each
// compile runs in a child with little memory and a deadline, so a reader
// that waits or takes the file in fails the test instead of hanging it.
TEST_F(RuntimeSources, OnlyRegularFilesOfASourcesSizeAreRead) {
  writeFile("lib/Runtime65VU24.sym.asm", "EQU  SYMBOL,$10\r");
  const std::string source = path("lib/Runtime65VU24.asm");
  struct Row {
    std::string name;
    std::function<bool()> make;
    std::string said;
  };
  const std::vector<Row> rows = {
      {"pipe", [&] { return ::mkfifo(source.c_str(), 0644) == 0; }, "is not a regular file."},
      {"link to /dev/zero", [&] { return ::symlink("/dev/zero", source.c_str()) == 0; }, "is not a regular file."},
      {"3 GiB", [&] { writeFile("lib/Runtime65VU24.asm", "LBL  HUGE\r");
                      return ::truncate(source.c_str(), off_t{3} << 30) == 0; }, "is too large (over 64 MiB)."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::filesystem::remove(source);
    if (!r.make()) GTEST_SKIP() << "the temporary folder takes no " << r.name;
    const testing::LimitedOutcome outcome = testing::runWithLittleMemory(
        [&]() -> std::string {
          out_.clear();
          std::string report;
          if (labelErrors("SYMBOL") != std::vector<int64_t>{170}) report += "SYMBOL not reserved; ";
          if (!labelErrors("HUGE").empty()) report += "HUGE reserved; ";
          const std::string said = "bas_ReadRuntimeNames: '" + source + "' " + r.said;
          const std::vector<std::string> lines = out_.lines();
          if (std::find(lines.begin(), lines.end(), said) == lines.end()) report += "no line: " + said;
          return report;
        },
        std::uint64_t{1} << 30, std::chrono::seconds(30));
    EXPECT_TRUE(outcome.Passed) << outcome.Report;
  }
}

// A source that may not be read adds no name and says so in a line of its
// own, while the other source's names still count. Run as an ordinary
// user, whom the permission bits stop.
TEST_F(RuntimeSources, ASourceThatMayNotBeReadSaysSo) {
  writeFile("lib/Runtime65VU24.sym.asm", "EQU  SYMBOL,$10\r");
  writeFile("lib/Runtime65VU24.asm", "LBL  HIDDEN\r");
  const std::string source = path("lib/Runtime65VU24.asm");
  ::chmod(source.c_str(), 0);
  EXPECT_EQ(testing::asOrdinaryUser(folder(), [&]() -> std::string {
              out_.clear();
              std::string report;
              if (labelErrors("SYMBOL") != std::vector<int64_t>{170}) report += "SYMBOL not reserved; ";
              if (!labelErrors("HIDDEN").empty()) report += "HIDDEN reserved; ";
              const std::string said = "bas_ReadRuntimeNames: '" + source + "' could not be read (Permission denied).";
              const std::vector<std::string> lines = out_.lines();
              if (std::find(lines.begin(), lines.end(), said) == lines.end()) report += "no line: " + said;
              return report;
            }),
            "");
}

// A source behind a UTF-8 byte-order mark defines its first name as the
// assembler reads it, behind the mark.
TEST_F(RuntimeSources, AMarkedSourcesFirstNameIsReserved) {
  writeFile("lib/Runtime65VU24.asm", "\xEF\xBB\xBFLBL  MARKED\rLBL  SECOND\r");
  EXPECT_EQ(labelErrors("MARKED"), std::vector<int64_t>{170});
  EXPECT_EQ(labelErrors("SECOND"), std::vector<int64_t>{170});
}

// Names are kept from one compile to the next only while the source holds
// the bytes they came from: a source written again, replaced, touched, or
// changed in a way its times and size do not show is read again.
TEST_F(RuntimeSources, AChangedSourceIsReadAgain) {
  const std::string source = path("lib/Runtime65VU24.asm");
  // A shared mapping of the source whose page has been written once: the
  // filesystem stamps the file's times at that first write (tmpfs not even
  // then), so a later write through it changes the bytes and leaves size,
  // inode and times as they were. It stands for a rewrite within one
  // timestamp on a filesystem with one-second times.
  struct Mapping {
    char* bytes = nullptr;
    std::size_t size = 0;
    ~Mapping() {
      if (bytes) ::munmap(bytes, size);
    }
  } mapping;
  auto mapAndWriteOnce = [&] {
    const int fd = ::open(source.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    mapping.size = static_cast<std::size_t>(st.st_size);
    void* m = ::mmap(nullptr, mapping.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(m, MAP_FAILED);
    mapping.bytes = static_cast<char*>(m);
    mapping.bytes[0] = 'L';
  };
  struct Row {
    std::string name;
    std::string before;             // defines FIRST
    std::function<void()> prepare;  // before the first compile, when given
    std::function<void()> change;   // to define SECOND instead
  };
  const std::vector<Row> rows = {
      {"written through a mapping, its times and size unchanged", "LBL  FIRST \r", mapAndWriteOnce,
       [&] { std::memcpy(mapping.bytes, "LBL  SECOND\r", 12); }},
      {"written with another length", "LBL  FIRST\r", nullptr,
       [&] { writeFile("lib/Runtime65VU24.asm", "LBL  SECOND\r"); }},
      {"replaced by a new file", "LBL  FIRST\r", nullptr, [&] {
         writeFile("lib/new.asm", "LBL  SECOND\r");
         std::filesystem::rename(path("lib/new.asm"), source);
       }},
      // Its times may not have moved on by the next clock tick: the
      // modification time is set back.
      {"written at its length, touched back", "LBL  FIRST \r", nullptr, [&] {
         struct stat before;
         ::stat(source.c_str(), &before);
         writeFile("lib/Runtime65VU24.asm", "LBL  SECOND\r");
         const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec - 100, before.st_mtim.tv_nsec}};
         ::utimensat(AT_FDCWD, source.c_str(), times, 0);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    writeFile("lib/Runtime65VU24.asm", r.before);
    if (r.prepare) r.prepare();
    EXPECT_EQ(labelErrors("FIRST"), std::vector<int64_t>{170});
    EXPECT_EQ(labelErrors("FIRST"), std::vector<int64_t>{170});  // the kept names
    r.change();
    EXPECT_EQ(labelErrors("SECOND"), std::vector<int64_t>{170});
    EXPECT_TRUE(labelErrors("FIRST").empty());
  }
}

}  // namespace
}  // namespace tav

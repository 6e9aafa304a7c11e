// Pelzar's object file; see object.h.
#include "assembler/object.h"

#include <cstdint>
#include <cstring>

#include "assembler/listing.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "vm/programfiles.h"

namespace tav {

std::string asm_ObjectFileName(const std::string& name) {
  std::string base = name;
  const std::string tail = lowertext(Text(base.size() >= 4 ? base.substr(base.size() - 4) : base)).Elements;
  if (tail == ".asm" || tail == ".obj") base.resize(base.size() - tail.size());
  if (base.empty()) return base;
  return base + ".obj";
}

namespace {

// An object problem is an error of the run, listed at its end.
void listproblem(const std::string& problem) {
  asm_ListingBlankLine();
  asm_ListingLines.push_back(problem);
  asm_ListingLines.push_back();
  asm_ErrorCount += 1;
}

// The header holds a start of 32 bits.
bool startfits(int64_t start) { return start >= 0 && start <= 0xFFFFFFFF; }

}  // namespace

asm_ObjectFile asm_WriteObjectFile(const std::string& sourcePath) {
  asm_ObjectFile result;
  const std::string name = asm_ObjectFileName(asm_ObjectName);
  if (asm_StartAddress < asm_LocationCounter) {
    // Written as its low 32 bits, a start above them would load and run
    // the program somewhere else. A run that failed already (a start below
    // zero, outside the 65 family's memory) has said why; this would only
    // repeat it.
    if (!startfits(asm_StartAddress)) {
      if (asm_ErrorCount == 0)
        listproblem("*** Error: Objectfile cannot hold a start above $FFFFFFFF: $" +
                    hex10text(asm_StartAddress).Elements);
      return result;
    }
    const int64_t count = static_cast<int64_t>(static_cast<uint64_t>(asm_LocationCounter) -
                                               static_cast<uint64_t>(asm_StartAddress));
    result.Contents = cpu_BinHexText(stringtotext(pathtofilename(name), false), asm_StartAddress,
                                     count, Text(asm_Family65 ? "65x" : "68QZ64"),
                                     asm_Family65 ? 5 : 6);
  }
  // A source named only ".asm" leaves no name and writes nothing; an OBJ
  // statement that names nothing is a save into no path.
  if (!asm_OptBinarySave || (name.empty() && !asm_ObjectNamedByStatement) || asm_ErrorCount != 0) return result;
  std::string folder = pathtofolderpath(name);
  printparts("Save ObjectFile 1: '", folder, "', #", testpath(folder), "'");
  if (folder.empty() && !name.empty()) folder = pathtofolderpath(sourcePath);
  printparts("Save ObjectFile 2: '", folder, "', #", testpath(folder), "'");
  // An object that was not written is an error of the run: the word
  // processor then offers no run, and shows this line as it shows every
  // error, instead of nothing.
  std::string problem;
  if (folder.empty()) {
    problem = "*** Error: Objectfile could not be saved in empty path";
  } else if (testpath(folder) == 2) {
    const std::string path = folder + pathtofilename(name);
    // Plain ASCII, as object texts nearly always are, is written as it
    // lies: a converted copy of megabytes would be held for the write alone.
    const int64_t written = isplainasciitext(result.Contents) ? setstringtofile(path, result.Contents.Elements)
                                                              : setstringtofile(path, texttostring(result.Contents));
    if (written == 0) result.Path = path;
    else problem = "*** Error: Objectfile could not be saved: " + path + " (" + std::strerror(static_cast<int>(written)) + ")";
  } else {
    problem = "*** Error: Objectfile could not be saved in non existing path: " + folder;
  }
  if (!problem.empty()) listproblem(problem);
  return result;
}

}  // namespace tav

// The road from a BASIC document to its assembled program; see build.h.
#include "basic/build.h"

#include "basic/driver.h"
#include "basic/state.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"

namespace tav {

bool bas_GeneratedSource(const std::string& asmPath, Text& source) {
  const HeldRegularFile file(asmPath, kSourceFileLimit);
  std::string text;
  const bool read = file.Status == HeldRegularFile::kRegular && getstringfromheldfile(file, text) == 0;
  // Read as it was written: each character the code the screen shows it at.
  source = filestringtext(text, false);
  return read;
}

bas_Build bas_CompileAndAssemble(const Text& document, const std::string& basPath, int64_t width,
                                 const std::function<bool(bool kept, bool readable)>& beforeAssembly) {
  bas_Build b;
  bas_Compile(document, basPath, width);
  // A file that could not be written leaves an older one of that name, which
  // must not be assembled and run as this program.
  if (bas_ErrorCount != 0 || bas_AssemblySaveFailed) return b;
  b.Compiled = true;
  const std::string generated = pathtofolderpath(basPath) + bas_OutputFileName(pathtofilename(basPath));
  Text source;
  const bool readable = bas_GeneratedSource(generated, source);
  // @ASSEMBLYEDIT writes nothing: the file that is there is assembled.
  const bool kept = bas_OptAssemblySave == 0;
  if (beforeAssembly && !beforeAssembly(kept, readable)) return b;
  // Nothing is assembled that could not be read: an empty text would
  // assemble without an error.
  if (!readable) return b;
  b.Assembled = true;
  b.Assembly = asm_Assemble(source, generated, width);
  return b;
}

}  // namespace tav

// The road from a BASIC document to its assembled program; see build.h.
#include "basic/build.h"

#include "basic/driver.h"
#include "basic/state.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"

namespace tav {

Text bas_GeneratedSource(const std::string& asmPath) { return stringtotext(getstringfromfile(asmPath), false); }

bas_Build bas_CompileAndAssemble(const Text& document, const std::string& basPath, int64_t width,
                                 const std::function<void()>& beforeAssembly) {
  bas_Build b;
  bas_Compile(document, basPath, width);
  // A file that could not be written leaves an older one of that name, which
  // must not be assembled and run as this program.
  if (bas_ErrorCount != 0 || bas_AssemblySaveFailed) return b;
  b.Compiled = true;
  if (beforeAssembly) beforeAssembly();
  const std::string generated = pathtofolderpath(basPath) + bas_OutputFileName(pathtofilename(basPath));
  b.Assembly = asm_Assemble(bas_GeneratedSource(generated), generated, width);
  return b;
}

}  // namespace tav

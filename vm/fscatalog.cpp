// The catalog of the current folder for programs: loading it, listing it
// into the shared text buffer, one field of one entry; and the three
// text-mode dialogs run in the default window.
#include <string>

#include "screen/catalog.h"
#include "tools/diag.h"
#include "tools/text.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/vmstrings.h"

namespace tav {

namespace {

// Text for the buffer: each character up to 255 as its byte, any other as 127.
std::string bufferBytes(const std::string& text) { return stringtotext(text, false).Elements; }

}  // namespace

bool FSCatLoad(int64_t filterAddress) {
  const std::string filter = mmu_GetString(filterAddress);
  f_CatReset();
  f_CatLoad(FSPrefix, false, false, false, filter);
  FSError = f_CatStatus == 1 ? 0 : 11;
  return f_CatStatus == 1;
}

bool FSCatToBuf() {
  if (f_CatStatus != 1) {
    FSError = 12;
    return false;
  }
  FSError = 0;
  std::string text = bufferBytes(FSPrefix) + "\r\r";
  if (f_CatItems.empty()) {
    cpu_TextBufferReplace(text);
    return false;
  }
  text += bufferBytes(f_CatHeader(true, f_CatTextWidth, f_CatAsciiOnly)) + "\r";
  for (std::size_t i = 0; i < f_CatItems.size(); ++i) {
    if (i > 0) text += '\r';
    text += bufferBytes(f_CatStr(f_CatItems[i], f_CatTextWidth, f_CatAsciiOnly));
  }
  cpu_TextBufferReplace(text);
  return true;
}

bool FSCatInfo(int64_t entry, int64_t infoType, int64_t resultAddress) {
  if (entry < 0 || entry >= static_cast<int64_t>(f_CatItems.size())) {
    printparts("FSCatInfo: Entry #", entry, " does not exist.");
    FSError = 14;
    return false;
  }
  return cpu_CatInfo(f_CatItems[static_cast<std::size_t>(entry)], infoType, resultAddress);
}

}  // namespace tav

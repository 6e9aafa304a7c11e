// Helpers of the machine tests: the text buffer taken as bytes, and a 65
// machine with its BIOS services and the direct page at $4000.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/printer.h"
#include "tests/screen/screen_reset.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {

// Everything in cpu_TextBuffer, which is left empty.
inline std::string takeTextBuffer() {
  std::string bytes;
  for (int64_t b = cpu_TextBufferTake(); b >= 0; b = cpu_TextBufferTake()) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// A fresh, empty folder named after the running test (tag, process, test).
inline std::filesystem::path freshTestFolder(const std::string& tag) {
  return tav::testing::testFolder(tag);
}

// The file system with root as its root and prefix and no open files.
inline void useFileSystemRoot(const std::filesystem::path& root) {
  FSRootFolder = root.string() + "/";
  FSPrefix = FSRootFolder;
  FSPickedFolders.clear();
  FSPicks.clear();
  FSResetFileTable();
}

// Writes text as a VM string at address; the address.
inline int64_t vmString(int64_t address, const std::string& text) {
  mmu_SetString(address, text);
  return address;
}

// The bytes of a host file; "" when it cannot be read.
inline std::string hostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 65VU24 without ROM, its services installed, D = $4000, data bank 0.
inline void cop65TestMachine() {
  CaptureOutput quiet;
  const bool printerStarts = !p_PrinterRunning.load();
  cpu65_Init(5, false);
  if (printerStarts) {
    EXPECT_TRUE(heardLine(quiet, "p_PrinterAutoUpdateProcess: Start as thread #"));
  }
  cpu65_COPServices.fill(nullptr);
  cpu65_COPInstall();
  cpu65_D = 0x4000;
  cpu65_DBR = 0;
  cpu65_CallDepth = 0;  // a call an earlier test left open is not this machine's
}

}  // namespace tav

// The 65 BASIC support services: the typed line, the banner, error texts,
// token tables, and programs and folders on a temporary root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine_testing.h"
#include "screen/catalog.h"
#include "tests/fifo_guard.h"
#include "tests/file_size_limit.h"
#include "tests/special_nodes.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

class Cop65Basic : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    cpu65_Init(5, false);
    cpu65_COPServices.fill(nullptr);
    cpu65_COPInstall();
    cpu65_D = 0x4000;
    cpu65_DBR = 0;
    for (int64_t o = 0; o < 256; ++o) cpu65_SetDPByte(o, 0);
    sandbox_ = tav::testing::testFolder("tav_cop65basic");
    fs::create_directories(sandbox_ / "root" / "a" / "b");
    fs::create_directories(sandbox_ / "outside");
    FSRootFolder = (sandbox_ / "root").string() + "/";
    FSPrefix = FSRootFolder;
    FSPickedFolders.clear();
    FSPicks.clear();
    f_CatDesktopPath = FSRootFolder;
  }
  void TearDown() override { fs::remove_all(sandbox_); }

  static void cop(int command) {
    mmu_SetByte(0x1001, command, 1);
    cpu65_PC = 0x1001;
    CaptureOutput quiet;
    cpu65_COPHook();
  }
  // The argument text at $3000 with its length in A.
  static void argument(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) mmu_SetByte(0x3000 + static_cast<int64_t>(i), text[i], 1);
    cpu65_SetDPByte(0x5E, 0x00);
    cpu65_SetDPByte(0x5F, 0x30);
    cpu65_A = static_cast<uint8_t>(text.size());
  }
  static int64_t error() { return cpu65_GetDPByte(0xDE); }
  // SAVE of the 16 bytes at $0801.
  static void saveSixteen(const std::string& name) {
    cpu65_SetDPByte(0x67, 0x01);
    cpu65_SetDPByte(0x68, 0x08);
    cpu65_SetDPByte(0xAF, 0x11);
    cpu65_SetDPByte(0xB0, 0x08);
    argument(name);
    cop(0x41);
  }

  // SAVE and BSAVE of `name`, one row each with the file it writes, over a
  // program of `count` bytes at $0801 (BASIC's start and end pointers set).
  struct SaveRow {
    const char* command;
    std::string file;
    std::function<void()> call;
  };
  static std::vector<SaveRow> saveRows(const std::string& name, int64_t count = 16) {
    for (int64_t i = 0; i < count; ++i) mmu_SetByte(0x0801 + i, 0x40 + (i & 0x0F), 1);
    cpu65_SetDPByte(0x67, 0x01);
    cpu65_SetDPByte(0x68, 0x08);
    cpu65_SetDPByte(0xAF, (0x0801 + count) & 0xFF);
    cpu65_SetDPByte(0xB0, (0x0801 + count) >> 8);
    return {{"SAVE", name + ".fpbas", [name] { argument(name); cop(0x41); }},
            {"BSAVE", name + ".bin", [name, count] {
               cpu_TextBufferReplace(name);
               cpu65_A = 0x01;
               cpu65_B = 0x08;
               cpu65_X = static_cast<uint8_t>(count & 0xFF);
               cpu65_Y = static_cast<uint8_t>(count >> 8);
               cop(0x4C);
             }}};
  }

  fs::path sandbox_;
};

TEST_F(Cop65Basic, UpperCaseLines) {
  struct Row {
    std::string in;
    std::vector<int> out;
  };
  auto high = [](const std::string& s) {
    std::vector<int> v;
    for (char c : s) v.push_back(static_cast<unsigned char>(c) | 0x80);
    return v;
  };
  std::vector<int> line = high("10PRINT\"AbC\":");
  for (int b : {0xD2, 0xC5, 0xCD}) line.push_back(b);
  for (int b : high("Wort")) line.push_back(b);
  std::vector<int> rxm = {0xD2, 0xD8, 0xCD, 0xA0, 0xC1};
  const std::vector<Row> rows = {
      {"10print\"AbC\":rem  Wort", line},
      {"?\"a b", high("?\"a b")},
      {"rxm a", rxm},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    for (std::size_t i = 0; i < r.in.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), r.in[i], 1);
    cpu65_X = static_cast<uint8_t>(r.in.size() - 1);
    cop(0x14);
    EXPECT_EQ(cpu65_X, r.out.size() - 1);
    for (std::size_t i = 0; i < r.out.size(); ++i) EXPECT_EQ(mmu_GetByte(0x200 + static_cast<int64_t>(i), 1), r.out[i]) << i;
  }
}

TEST_F(Cop65Basic, BannerErrorsAndTokens) {
  cpu65_SetDPByte(0x50, 0x00);
  cpu65_SetDPByte(0x51, 0x40);  // $4000
  cpu65_SetDPByte(0x67, 0x01);
  cpu65_SetDPByte(0x68, 0x08);  // $0801
  cop(0x19);
  EXPECT_EQ(takeTextBuffer(), "QZ65x Basic Interpreter\r65VU24 CPU \x14" "7\x13 16.384K RAM\r14.332 Basic Bytes frei\r");
  struct Row { uint8_t x; std::string text; };
  for (const Row& r : {Row{6, "File not found Error"}, Row{60, "Path not found"}, Row{254, "Unknown (254) Error"},
                       Row{0, "NEXT without FOR Error"}}) {
    cpu65_X = r.x;
    cop(0x42);
    EXPECT_EQ(takeTextBuffer(), r.text + "\x07");
  }
  mmu_SetByte(0xD002, 0x34, 1);
  mmu_SetByte(0xD003, 0x12, 1);
  cpu65_Y = 0x02;
  cop(0x4D);
  EXPECT_EQ(cpu65_GetDPByte(0x91), 0x34);
  EXPECT_EQ(cpu65_GetDPByte(0x92), 0x12);
  cpu65_Y = 0xC0 * 2 & 0xFF;  // a separator: no routine
  cop(0x4D);
  EXPECT_EQ(cpu65_GetDPByte(0x91), 0);
  for (int x : {0xD0, 0xD4, 0xD5, 0xCF}) {
    cpu65_X = static_cast<uint8_t>(x);
    cop(0x4E);
    EXPECT_EQ(cpu65_FlagZ, x >= 0xD0 && x <= 0xD4) << x;
  }
}

TEST_F(Cop65Basic, CatalogFoldersNeverAboveTheRoot) {
  const std::string root = FSRootFolder;
  argument("a");
  cop(0x1F);
  EXPECT_EQ(FSPrefix, root + "a/");
  argument("b");
  cop(0x1F);
  EXPECT_EQ(FSPrefix, root + "a/b/");
  argument("..");
  cop(0x1F);
  EXPECT_EQ(FSPrefix, root + "a/");
  cop(0x1F);
  EXPECT_EQ(FSPrefix, root);
  cop(0x1F);  // at the root ".." stays
  EXPECT_EQ(FSPrefix, root);
  argument("missing");
  cop(0x1F);
  EXPECT_EQ(error(), 60);
  argument("../outside");
  cop(0x1F);
  EXPECT_EQ(error(), 60);
  argument((sandbox_ / "outside").string() + "/");
  cop(0x1F);
  EXPECT_EQ(error(), 60);
  EXPECT_EQ(FSPrefix, root);
  FSPrefix = root + "a/b/";
  argument("...");
  cop(0x1F);
  EXPECT_EQ(FSPrefix, root);
  // The listing of the current folder, V set when it has entries.
  argument("");
  cop(0x1F);
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(takeTextBuffer().substr(0, root.size() + 2), root + "\r\r");
}

// CAT moves into a folder by the name a program is handed for it (127 for
// a character without a code, as PREFIX$ gives it), never into the folder
// of the character's low byte; a 127 name no folder is handed out as, or
// two are, is a folder it cannot take (60).
TEST_F(Cop65Basic, CatalogTakesAFolderByTheNameItIsHandedOutAs) {
  const std::string root = FSRootFolder;
  fs::create_directories(sandbox_ / "root" / "Sm\u00E5land" / "\u0141odz");
  fs::create_directories(sandbox_ / "root" / "Aodz");
  fs::create_directories(sandbox_ / "root" / "\u0141x");
  fs::create_directories(sandbox_ / "root" / "\u0143x");
  argument("Sm\x7Fland");
  cop(0x1F);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(FSPrefix, root + "Sm\u00E5land/");
  argument(root + "Sm\x7Fland/\x7Fodz/");
  cop(0x1F);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(FSPrefix, root + "Sm\u00E5land/\u0141odz/");
  for (const char* name : {"\x7Fodz", "\x7Fx"}) {
    FSPrefix = root;
    argument(name);
    cop(0x1F);
    EXPECT_EQ(error(), 60) << name;
    EXPECT_EQ(FSPrefix, root) << name;
  }
}

// A program (one line of 15 bytes, the end mark) saved and loaded at the
// file's own start; a file whose first record is no line is refused with
// 13, File type mismatch, and the memory it would have filled stays.
TEST_F(Cop65Basic, SaveAndLoadAProgram) {
  for (int i = 0; i < 16; ++i) mmu_SetByte(0x0801 + i, 0x40 + i, 1);
  saveSixteen("Text.fpbas");
  const std::vector<int> line = {15, 10, 0, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0, 0};
  for (int i = 0; i < 16; ++i) mmu_SetByte(0x0801 + i, line[static_cast<std::size_t>(i)], 1);
  saveSixteen("Prog.FPBAS");
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(fs::exists(sandbox_ / "root" / "Prog.fpbas"));
  for (int i = 0; i < 16; ++i) mmu_SetByte(0x0801 + i, 0, 1);
  cpu65_SetDPByte(0x67, 0);
  cpu65_SetDPByte(0x68, 0);
  argument("Prog");
  cop(0x40);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(mmu_GetByte(0x080E, 1), 0x4D);
  EXPECT_EQ(cpu65_GetDPByte(0x69), 0x11);
  EXPECT_EQ(cpu65_GetDPByte(0xAF), 0x11);
  argument("Text");
  cop(0x40);
  EXPECT_EQ(error(), 13);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(mmu_GetByte(0x0801 + i, 1), line[static_cast<std::size_t>(i)]) << i;
  argument("Nothing");
  cop(0x40);
  EXPECT_EQ(error(), 6);
}

TEST_F(Cop65Basic, BinaryFilesAndRenameDelete) {
  for (int i = 0; i < 256; ++i) mmu_SetByte(0x0800 + i, i, 1);
  cpu_TextBufferReplace("data");
  cpu65_A = 0x00;
  cpu65_B = 0x08;
  cpu65_X = 0x00;
  cpu65_Y = 0x01;
  cop(0x4C);  // BSAVE $0800-$08FF
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(cpu65_GetDPByte(0x3E), 0xFF);
  EXPECT_EQ(cpu65_GetDPByte(0x3F), 0x08);
  ASSERT_TRUE(fs::exists(sandbox_ / "root" / "data.bin"));

  cpu_TextBufferReplace("data.bin");
  argument("neu.bin");
  cop(0x45);  // RENAME
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(fs::exists(sandbox_ / "root" / "neu.bin"));
  cpu_TextBufferReplace("neu.bin");
  argument("../outside/neu.bin");  // a new name that leaves the folder: a path not found
  cop(0x45);
  EXPECT_EQ(error(), 60);

  cpu_TextBufferReplace("neu.bin");
  cpu65_A = 0;
  cpu65_B = 0x20;
  cop(0x4B);  // BLOAD at $2000
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(mmu_GetByte(0x20FF, 1), 0xFF);
  EXPECT_EQ(cpu65_GetDPByte(0x3D), 0x20);

  argument("neu.bin");
  cop(0x43);  // DEL
  EXPECT_EQ(error(), 0);
  EXPECT_FALSE(fs::exists(sandbox_ / "root" / "neu.bin"));
  cop(0x43);
  EXPECT_EQ(error(), 6);
}

TEST_F(Cop65Basic, NamesLeadingOutsideFailAsMissing) {
  std::ofstream(sandbox_ / "outside" / "x.fpbas") << "Filename: x";
  const std::string before = "Filename: x";
  cpu65_SetDPByte(0x67, 0x01);
  cpu65_SetDPByte(0x68, 0x08);
  cpu65_SetDPByte(0xAF, 0x10);
  cpu65_SetDPByte(0xB0, 0x08);
  argument("../outside/x");
  cop(0x40);
  EXPECT_EQ(error(), 6);
  cop(0x41);
  EXPECT_EQ(error(), 13);
  argument("../outside/x.fpbas");
  cop(0x43);
  EXPECT_EQ(error(), 6);
  cpu_TextBufferReplace("../outside/x.fpbas");
  cop(0x4B);
  EXPECT_EQ(error(), 6);
  cpu_TextBufferReplace("../outside/y");
  cop(0x4C);
  EXPECT_EQ(error(), 13);
  // A name that lies inside can still lead out once the save's extension
  // is on: through a link to nothing outside.
  fs::create_symlink("../outside/z.fpbas", sandbox_ / "root" / "z.fpbas");
  fs::create_symlink(sandbox_ / "outside" / "w.bin", sandbox_ / "root" / "w.bin");
  argument("z");
  cop(0x41);
  EXPECT_EQ(error(), 13);
  cpu_TextBufferReplace("w");
  cop(0x4C);
  EXPECT_EQ(error(), 13);
  std::ifstream in(sandbox_ / "outside" / "x.fpbas");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox_ / "outside"), fs::directory_iterator()), 1);
}

// CAT hands a name out as the file services do: composed, and € as 164.
TEST_F(Cop65Basic, CatalogNamesAreComposedAsTheFileServicesHandThemOut) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"O\xCC\x88l.txt", "\xD6l.txt"},       // stored decomposed
      {"\xC3\x84rger.txt", "\xC4rger.txt"},  // stored composed
      {"\xE2\x82\xACuro.txt", "\xA4uro.txt"},
  };
  for (const auto& [host, bytes] : rows) std::ofstream(sandbox_ / "root" / host) << "x";
  argument("");
  cop(0x1F);
  ASSERT_TRUE(cpu65_FlagV);
  const std::string listing = takeTextBuffer();
  for (const auto& [host, bytes] : rows) EXPECT_NE(listing.find(bytes), std::string::npos) << bytes;
}

// A name that an entry resembles, written with the same characters composed
// otherwise, is taken: SAVE, BSAVE and RENAME refuse it (17) and make no
// look-alike twin. The Kelvin sign's "K" is the letter K decomposed, so a
// 7-bit name meets it too; a program's Ö and 164 meet a decomposed "Öl"
// and a "€".
TEST_F(Cop65Basic, ALookAlikeOfAnEntryIsTakenForSaveAndRename) {
  struct Row {
    const char* command;
    std::string name;  // the program's bytes
    std::string host;  // the entry that stands
  };
  const std::vector<Row> rows = {
      {"SAVE", "K", "\u212A.fpbas"},
      {"BSAVE", "K", "\u212A.bin"},
      {"BSAVE", "\xD6l", "O\u0308l.bin"},
      {"BSAVE", "\xA4uro", "\u20ACuro.bin"},
  };
  auto entries = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sandbox_ / "root"))
      if (!e.is_directory()) names.push_back(e.path().filename().string());
    return names;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.command) + " " + r.host);
    std::ofstream(sandbox_ / "root" / r.host) << "old";
    for (SaveRow& save : saveRows(r.name))
      if (std::string(save.command) == r.command) save.call();
    EXPECT_EQ(error(), 17);
    EXPECT_EQ(entries(), std::vector<std::string>{r.host});
    std::ifstream in(sandbox_ / "root" / r.host);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    fs::remove(sandbox_ / "root" / r.host);
  }
  std::ofstream(sandbox_ / "root" / "\u212A.bin") << "kelvin";
  std::ofstream(sandbox_ / "root" / "x.bin") << "x";
  cpu_TextBufferReplace("x.bin");
  argument("K.bin");
  cop(0x45);  // RENAME
  EXPECT_EQ(error(), 17);
  EXPECT_TRUE(fs::exists(sandbox_ / "root" / "x.bin"));
  EXPECT_EQ(entries().size(), 2u);
}

// CAT lists the current folder through the folder held beneath the root: a
// folder on it swapped for a link to the outside after it was chosen lists
// nothing from there.
TEST_F(Cop65Basic, CatalogOfAFolderSwappedForALinkListsNothingOutside) {
  std::ofstream(sandbox_ / "outside" / "ONLYOUTSIDE") << "o";
  std::ofstream(sandbox_ / "root" / "a" / "inside.txt") << "i";
  argument("a");
  cop(0x1F);
  ASSERT_EQ(FSPrefix, FSRootFolder + "a/");
  argument("");
  cop(0x1F);
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_NE(takeTextBuffer().find("inside.txt"), std::string::npos);
  for (const fs::path& target : {sandbox_ / "outside", fs::path("../outside")}) {
    SCOPED_TRACE(target.string());
    fs::rename(sandbox_ / "root" / "a", sandbox_ / "root" / "a.real");
    fs::create_directory_symlink(target, sandbox_ / "root" / "a");
    cop(0x1F);
    EXPECT_FALSE(cpu65_FlagV);
    EXPECT_EQ(takeTextBuffer(), FSRootFolder + "a/\r\r");
    fs::remove(sandbox_ / "root" / "a");
    fs::rename(sandbox_ / "root" / "a.real", sandbox_ / "root" / "a");
  }
}

// SAVE and BSAVE of a name where a pipe, socket or device stands put a new
// program file there: the node is replaced, never opened for writing.
TEST_F(Cop65Basic, SaveAndBsaveReplacePipesSocketsAndDevices) {
  std::string skipped;
  for (const SaveRow& r : saveRows("node")) {
    for (const testing::SpecialNode::Kind kind : testing::SpecialNode::kAll) {
      SCOPED_TRACE(std::string(r.command) + " over " + testing::SpecialNode::Name(kind));
      const fs::path place = sandbox_ / "root" / r.file;
      testing::SpecialNode node(place.string(), kind);
      if (!node.Skip.empty()) {
        skipped += node.Skip + "; ";
        continue;
      }
      r.call();
      EXPECT_EQ(error(), 0);
      EXPECT_EQ(node.Received(), "");
      EXPECT_FALSE(node.Waited());
      // Read back only a regular file: a node still standing there could block.
      const bool regular = fs::is_regular_file(fs::symlink_status(place));
      EXPECT_TRUE(regular);
      if (regular) {
        std::ifstream in(place, std::ios::binary);
        const std::string saved(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(saved.starts_with(std::string("Filename: ") + r.file + "\r")) << saved;
      }
      fs::remove(place);
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "rows left out: " << skipped;
}

// SAVE and BSAVE of a name that is a hard link of a file outside the root
// give the name a new file; the outside name keeps its content.
TEST_F(Cop65Basic, SaveAndBsaveOverAHardLinkLeaveTheOutsideNameAlone) {
  for (const SaveRow& r : saveRows("NODE")) {
    SCOPED_TRACE(r.command);
    const fs::path outside = sandbox_ / "outside" / "hl.txt";
    std::ofstream(outside) << "outside text";
    const fs::path place = sandbox_ / "root" / r.file;
    fs::create_hard_link(outside, place);
    r.call();
    EXPECT_EQ(error(), 0);
    std::ifstream kept(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "outside text");
    std::ifstream in(place, std::ios::binary);
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(saved.starts_with(std::string("Filename: ") + r.file + "\r")) << saved;
    fs::remove(place);
    fs::remove(outside);
  }
}

// SAVE and BSAVE that the host refuses (a file-size limit here, as a full
// disk would) report 26, "File could not be saved", rather than a file of
// the wrong kind, and leave the old file and its other name whole. A
// place that cannot be saved to at all stays 13 (above).
TEST_F(Cop65Basic, SaveAndBsaveThatTheHostRefusesSayTheFileCouldNotBeSaved) {
  const std::string before(20000, 'A');
  for (const SaveRow& r : saveRows("big", 0x1000)) {
    SCOPED_TRACE(r.command);
    const fs::path place = sandbox_ / "root" / r.file;
    const fs::path other = sandbox_ / "outside" / "other";
    std::ofstream(place, std::ios::binary) << before;
    fs::create_hard_link(place, other);
    const std::string result = testing::inLimitedChild([&]() -> std::string {
      if (!testing::setFileSizeLimit(4096)) return "no file-size limit";
      r.call();
      if (error() != 26) return "error " + std::to_string(error());
      cpu65_X = static_cast<uint8_t>(error());
      cop(0x42);
      return takeTextBuffer() == "File could not be saved Error\x07" ? "" : "another message";
    });
    EXPECT_EQ(result, "");
    for (const fs::path& name : {place, other}) {
      std::ifstream in(name, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox_ / "root"), fs::directory_iterator()), 2);
    fs::remove(place);
    fs::remove(other);
  }
}

// LOAD of a named pipe fails at once, as a file that is not a program does,
// and leaves the program in memory as it was.
TEST_F(Cop65Basic, LoadOfAPipeFailsWithoutWaiting) {
  testing::FifoGuard pipe((sandbox_ / "root" / "p.fpbas").string());
  ASSERT_TRUE(pipe.Made());
  mmu_SetByte(0x0801, 0x42, 1);
  argument("p");
  cop(0x40);
  EXPECT_EQ(error(), 13);
  EXPECT_EQ(mmu_GetByte(0x0801, 1), 0x42);
  EXPECT_FALSE(pipe.Fired()) << "LOAD waited on the pipe";
}

}  // namespace
}  // namespace tav

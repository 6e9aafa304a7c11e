// The Ablage menu end to end: the real program thread, keys typed as
// scripts into the menu, its questions and its file dialogs, and the files
// in a temporary folder afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>

#include "document_lines.h"
#include "files.h"
#include "program_fixture.h"
#include "screen/dialogs.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/qztools.h"
#include "wordprocessor/document.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/state.h"

namespace tav {
namespace {

unsigned permissions(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// The threads of this process whose kernel names begin with `prefix`.
int threadsNamed(const std::string& prefix) {
  int count = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

class AblageTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dir_ = home_ + "/docs/";
    std::filesystem::create_directories(dir_);
    setsoundhooks(SoundHooks{nullptr, nullptr, [this] { ++bells_; }, nullptr});
  }
  void TearDown() override {
    setsoundhooks(SoundHooks{});
    ProgramTest::TearDown();
  }

  // A document handed over by the desktop: the key loop opens it.
  void handOver(const std::string& path) {
    hb_->injectOpenFile(path);
    hb_->runOnMainSync([] {});
    ASSERT_TRUE(hb_->waitUntil([] { return !t_EventFilePending && caughtUp(); }));
  }
  // The document "doc.txt" in the temporary folder, opened and then typed into.
  void modifiedDocument(const std::string& typed = "neu ") {
    if (TavoliaModified) {
      ASSERT_TRUE(ablage(with("n", {key("n")})));
    }
    writeFile(dir_ + "doc.txt", "alt");
    handOver(dir_ + "doc.txt");
    ASSERT_TRUE(keys(typed));
    ASSERT_TRUE(TavoliaModified);
  }
  // The Ablage menu's key `k` and what follows it.
  [[nodiscard]] bool ablage(const Keys& then) {
    Keys script = {ctrl('q')};
    script.insert(script.end(), then.begin(), then.end());
    return keys(script);
  }
  static Keys with(const std::string& menuKey, Keys then = {}) {
    Keys script = text(menuKey);
    script.insert(script.end(), then.begin(), then.end());
    return script;
  }
  static Keys plus(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Waits for the end of the program after a quit.
  void expectProgramEnd() {
    ASSERT_TRUE(hb_->waitUntil([] { return t_GetScreen(0, "\n").find("(Programm Ende)") != std::string::npos; }));
    // The thread's last step comes after its end message.
    ASSERT_TRUE(hb_->waitUntil([] { return t_ProgramEnded.load(); }));
  }

  std::string dir_;
  std::atomic<int> bells_{0};
};

// --- opening ------------------------------------------------------------------

TEST_F(AblageTest, HandedOverDocumentOpensWithItsNameAndFolder) {
  start();
  writeFile(dir_ + "brief.txt", "Hallo\rWelt");
  handOver(dir_ + "brief.txt");
  EXPECT_EQ(documentLines(), (std::vector<std::string>{"Hallo", "Welt"}));
  EXPECT_EQ(TavoliaFileName, "brief.txt");
  EXPECT_EQ(TavoliaFolder, dir_);
  EXPECT_EQ(t_WindowTitle(0), "brief.txt");
  EXPECT_EQ(screenRows(10, 10).substr(0, 6), "Hallo ");
  EXPECT_EQ(screenRows(11, 11).substr(0, 5), "Welt ");
}

TEST_F(AblageTest, OpenDialogStartsInTheDocumentFolder) {
  start();
  writeFile(dir_ + "a.txt", "erstes");
  writeFile(dir_ + "zz.tavo", std::string("\x09\x30\xC0\x0C\x20", 5));
  handOver(dir_ + "a.txt");
  ASSERT_TRUE(ablage(with("o", {key("z"), ret()})));
  EXPECT_EQ(documentLines(), std::vector<std::string>{"aaaa"});
  EXPECT_EQ(TavoliaFileName, "zz.tavo");
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
}

TEST_F(AblageTest, WindowsTextIsReadAsWindows1252) {
  start();
  CaptureOutput out;
  std::filesystem::copy_file(std::string(TAVOLIA_TEST_DATA) + "/german_latin1.txt", dir_ + "german.txt");
  const std::string utf8 = readFile(std::string(TAVOLIA_TEST_DATA) + "/german_utf8.txt");
  handOver(dir_ + "german.txt");  // a text that is no UTF-8 reads so anyway
  EXPECT_EQ(TavoliaDocumentString(), utf8);
  ASSERT_TRUE(ablage(with("k", {key("g"), ret()})));
  EXPECT_EQ(TavoliaDocumentString(), utf8);
  EXPECT_EQ(TavoliaFileName, "german.txt");
  EXPECT_EQ(TavoliaFolder, dir_);
  EXPECT_NE(out.text().find("TavoliaOpenWin: Load text from disk, encoding = NSWindowsCP1252StringEncoding, "),
            std::string::npos);
  EXPECT_NE(out.text().find("TavoliaOpenWin: Read text in memory, "), std::string::npos);
}

// Windows writes € „ “ – … ’ as bytes $80-$9F: they open as those
// characters (the euro sign as code 164, … as 191, the others as escapes) and are
// saved as UTF-8; a byte Windows-1252 leaves unassigned stays U+0080 + byte.
TEST_F(AblageTest, WindowsQuotesDashesAndEuroComeBackAsUtf8) {
  start();
  writeFile(dir_ + "a.txt", "erstes");
  writeFile(dir_ + "brief.txt", "\x84Preis\x93 \x96 5 \x80\x85 Peter\x92s \x9D\r\n");
  handOver(dir_ + "a.txt");
  ASSERT_TRUE(ablage(with("k", {key("b"), ret()})));
  ASSERT_EQ(TavoliaFileName, "brief.txt");
  EXPECT_EQ(documentLines()[0], "\x1B" "201E\x1D" "Preis\x1B" "201C\x1D \x1B" "2013\x1D 5 \xA4\xBF Peter\x1B"
                                "2019\x1Ds \x9D");
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "brief.txt"), "\u201EPreis\u201C \u2013 5 \u20ac\u2026 Peter\u2019s \u009D\r\n");
}

// A text from another program, handed over or opened with O or K: one that
// is no UTF-8 (ISO-8859-1 with it) reads as Windows-1252, the five bytes it
// leaves unassigned as the control characters of their numbers; UTF-16
// after its mark and UTF-8 read as ever; and a UTF-8 byte-order mark is the
// file's form, no character: saved unchanged the file comes back as it
// was, and X typed at 1:1 is saved behind the mark.
TEST_F(AblageTest, TextsFromOtherProgramsOpenAsTheirCharactersAndKeepTheirForm) {
  struct Row {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
    std::string saved;  // unchanged
    std::string typed;  // with X typed at 1:1
  };
  const std::string mark = "\xEF\xBB\xBF", euro = "\xE2\x82\xAC";
  const std::string greeting = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln " + euro + " " + euro + " \xC3\xA9t\xC3\xA9\n";
  const std::string undefined = "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D";
  const std::vector<Row> rows = {
      {"Windows-1252", "Gr\xFC\xDF" "e aus K\xF6ln \xA4 \x80 \xE9t\xE9\n",
       {"Gr\xFC\xDF" "e aus K\xF6ln \xA4 \xA4 \xE9t\xE9", ""}, greeting, "X" + greeting},
      {"the bytes Windows-1252 leaves unassigned", "\x81\x8D\x8F\x90\x9D", {"\x81\x8D\x8F\x90\x9D"}, undefined,
       "X" + undefined},
      {"UTF-8 with its mark", mark + "\xC3\xA4x\r\ny", {"\xE4x", "y"}, mark + "\xC3\xA4x\r\ny",
       mark + "X\xC3\xA4x\r\ny"},
      {"the mark alone", mark, {""}, mark, mark + "X"},
      {"UTF-8", "\xC3\xA4x\n", {"\xE4x", ""}, "\xC3\xA4x\n", "X\xC3\xA4x\n"},
      {"UTF-16 LE", std::string("\xFF\xFEG\0r\0\xFC\0\n\0", 10), {"Gr\xFC", ""}, "Gr\xC3\xBC\n", "XGr\xC3\xBC\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0G\0r\0\xFC\0\n", 10), {"Gr\xFC", ""}, "Gr\xC3\xBC\n", "XGr\xC3\xBC\n"},
  };
  struct Opener {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Opener> openers = {
      {"handed over", [this] { handOver(dir_ + "q.txt"); }},
      {"O", [this] { ASSERT_TRUE(ablage(with("o", {key("q"), ret()}))); }},
      {"K", [this] { ASSERT_TRUE(ablage(with("k", {key("q"), ret()}))); }},
  };
  start();
  for (const Row& r : rows)
    for (const Opener& o : openers) {
      SCOPED_TRACE(std::string(r.name) + ", " + o.name);
      writeFile(dir_ + "q.txt", r.file);
      TavoliaFileName.clear();
      o.open();
      ASSERT_EQ(TavoliaFileName, "q.txt");
      EXPECT_EQ(documentLines(), r.lines);
      ASSERT_TRUE(ablage(with("s")));
      EXPECT_EQ(readFile(dir_ + "q.txt"), r.saved);
      ASSERT_TRUE(keys("X"));
      ASSERT_TRUE(ablage(with("s")));
      EXPECT_EQ(readFile(dir_ + "q.txt"), r.typed);
    }
}

// H and I read a file as O does, its mark no character, and leave the
// document's own form as it is: a marked document stays marked, and an
// unmarked one takes no mark from the file.
TEST_F(AblageTest, AppendAndInsertReadAFileAsOpenDoesAndKeepTheDocumentsForm) {
  struct Row {
    const char* name;
    std::string document, file;
    std::string appended, inserted;  // saved after H, and after I at 1:1
  };
  const std::string mark = "\xEF\xBB\xBF";
  const std::vector<Row> rows = {
      {"Latin-1", "a\nb", "Gr\xFC\xDF" "e", "a\nb\nGr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "ea\nb"},
      {"a marked file", "a\nb", mark + "c\n", "a\nb\nc\n", "c\na\nb"},
      {"both marked", mark + "a\nb", mark + "c", mark + "a\nb\nc", mark + "ca\nb"},
      {"a marked document", mark + "a\nb", "\xFC", mark + "a\nb\n\xC3\xBC", mark + "\xC3\xBC" "a\nb"},
  };
  start();
  for (const Row& r : rows)
    for (const char* command : {"h", "i"}) {
      SCOPED_TRACE(std::string(r.name) + ", " + command);
      writeFile(dir_ + "d.txt", r.document);
      writeFile(dir_ + "m.txt", r.file);
      handOver(dir_ + "d.txt");
      ASSERT_EQ(TavoliaFileName, "d.txt");
      ASSERT_TRUE(ablage(with(command, {key("m"), ret()})));
      ASSERT_TRUE(ablage(with("s")));
      EXPECT_EQ(readFile(dir_ + "d.txt"), std::string(command) == "h" ? r.appended : r.inserted);
    }
}

// The mark belongs to the document: saved under a new name it goes along,
// while a new text, a width change (a new text too) and a Tavo file have
// none.
TEST_F(AblageTest, TheMarkGoesWithTheDocumentUnderANewNameOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  auto saveAs = [this](const std::string& name) {
    ASSERT_TRUE(ablage(with("u", plus({ctrl('z')}, plus(text(name), {ret()})))));
    ASSERT_EQ(TavoliaFileName, name);
  };
  start();
  writeFile(dir_ + "d.txt", mark + "a");
  handOver(dir_ + "d.txt");
  saveAs("u.txt");
  EXPECT_EQ(readFile(dir_ + "u.txt"), mark + "a");
  ASSERT_TRUE(keys("X"));
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "u.txt"), mark + "Xa");

  ASSERT_TRUE(ablage(with("n")));
  ASSERT_TRUE(keys("b"));
  saveAs("n.txt");
  EXPECT_EQ(readFile(dir_ + "n.txt"), "b");

  handOver(dir_ + "d.txt");
  ASSERT_TRUE(keys("X"));
  ASSERT_TRUE(ablage(with("t", plus(plus({key("n"), ctrl('z')}, text("60")), {ret()}))));
  ASSERT_EQ(TavoliaTextWidth, 60);
  ASSERT_TRUE(keys("c"));
  saveAs("t.txt");
  EXPECT_EQ(readFile(dir_ + "t.txt"), "c");

  handOver(dir_ + "d.txt");
  ASSERT_TRUE(ablage(with("w", {ret()})));
  ASSERT_EQ(TavoliaFileName, "d.tavo");
  handOver(dir_ + "d.tavo");
  ASSERT_EQ(TavoliaFileName, "d.tavo");
  saveAs("v.txt");
  EXPECT_EQ(readFile(dir_ + "v.txt"), "a");
}

// A Windows text ends its lines with CR LF: each pair is one paragraph end,
// and saved the text keeps its lines and their CR LF.
TEST_F(AblageTest, WindowsTextKeepsItsLines) {
  start();
  writeFile(dir_ + "a.txt", "erstes");
  writeFile(dir_ + "win.txt", "Gr\xFC\xDF" "e\r\n\r\nTsch\xFC\xDF\r\n");
  handOver(dir_ + "a.txt");
  ASSERT_TRUE(ablage(with("k", {key("w"), ret()})));
  EXPECT_EQ(TavoliaFileName, "win.txt");
  EXPECT_EQ(documentLines(), (std::vector<std::string>{"Gr\xFC\xDF" "e", "", "Tsch\xFC\xDF", ""}));
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "win.txt"), "Gr\u00fc\u00dfe\r\n\r\nTsch\u00fc\u00df\r\n");
}

TEST_F(AblageTest, UnreadableDocumentKeepsTheOneShown) {
  start();
  writeFile(dir_ + "doc.txt", "gut");
  writeFile(dir_ + "kaputt.tavo", std::string("\x28\x00\x61", 3));
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("o", {key("k"), ret(), key(" ")})));  // the message wants a key
  EXPECT_EQ(documentLines(), std::vector<std::string>{"gut"});
  EXPECT_EQ(TavoliaFileName, "doc.txt");
  // Saving now writes the document it shows, not an empty one.
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "gut");
  EXPECT_EQ(readFile(dir_ + "kaputt.tavo"), std::string("\x28\x00\x61", 3));
}

// A box quoting a file's name shows each character at the code the screen
// shows it by, one without a code (å, ½) as the mark 127: never at its
// Latin-1 number (⁷ for å, † for ½) nor as '?'.
TEST_F(AblageTest, ABoxNamesTheFileByTheCharactersTheScreenShows) {
  start();
  const std::string name = "H\u00E5kan\u00BD \u03C0 \u20AC.tavo";
  writeFile(dir_ + name, std::string("\x28\x00\x61", 3));
  hb_->injectOpenFile(dir_ + name);
  hb_->runOnMainSync([] {});
  auto shown = [](const std::string& text) {
    return [text] { return t_GetScreen(0, "\n").find(text) != std::string::npos; };
  };
  ASSERT_TRUE(hb_->waitUntil(shown("Die Datei "))) << screenRows(1, 50);
  EXPECT_TRUE(shown("H\x7F" "kan\x7F \u00F0 \u00A4.tavo")()) << screenRows(1, 50);
  ASSERT_TRUE(keys({key(" ")}));
}

// --- the save question ------------------------------------------------------

// Each row: the command, its keys after the answer, the answer, and what
// follows: whether the old document is still shown and what doc.txt holds.
TEST_F(AblageTest, SaveQuestionOfNewOpenAndWindowsText) {
  struct Row {
    std::string command;
    Keys after;  // the keys of the command's dialog once it goes on
    std::string answer;
    bool kept;
    std::string file;
  };
  const std::vector<Row> rows = {
      {"n", {}, "\x1b", true, "alt"},  {"n", {}, "n", false, "alt"},       {"n", {}, "j", false, "neu alt"},
      {"o", {}, "\x1b", true, "alt"},  {"o", {esc()}, "n", true, "alt"},    {"o", {esc()}, "j", true, "neu alt"},
      {"k", {}, "\x1b", true, "alt"},  {"k", {esc()}, "n", true, "alt"},    {"k", {esc()}, "j", true, "neu alt"},
  };
  start();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command + " " + r.answer);
    modifiedDocument();
    const PlatformKeyEvent answer = r.answer == "\x1b" ? esc() : key(r.answer);
    ASSERT_TRUE(ablage(plus(with(r.command, {answer}), r.after)));
    EXPECT_EQ(TavoliaFileName == "doc.txt", r.kept);
    if (r.kept) {
      EXPECT_EQ(documentLines(), std::vector<std::string>{"neu alt"});
    }
    EXPECT_EQ(TavoliaModified, r.kept && r.answer != "j");
    EXPECT_EQ(readFile(dir_ + "doc.txt"), r.file);
    EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  }
}

TEST_F(AblageTest, QuitWithEscAtTheQuestionKeepsRunning) {
  start();
  modifiedDocument();
  ASSERT_TRUE(ablage(with("q", {esc()})));
  EXPECT_FALSE(TavoliaQuitRequested);
  EXPECT_EQ(documentLines(), std::vector<std::string>{"neu alt"});
}

TEST_F(AblageTest, QuitWithNoEndsWithoutSaving) {
  start();
  modifiedDocument();
  for (const PlatformKeyEvent& k : {ctrl('q'), key("q"), key("n")}) hb_->injectKey(0, k);
  expectProgramEnd();
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "alt");
}

TEST_F(AblageTest, QuitWithYesSavesFirst) {
  start();
  modifiedDocument();
  for (const PlatformKeyEvent& k : {ctrl('q'), key("q"), ret()}) hb_->injectKey(0, k);
  expectProgramEnd();
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "neu alt");
}

// The program's end is its thread's last step: the processor cores it
// started at start-up have ended by then, so nothing of it runs on under
// whatever comes next.
TEST_F(AblageTest, TheProgramsEndStopsTheProcessorCoresItStarted) {
  start();
  // The cores name themselves once they run.
  ASSERT_TRUE(hb_->waitUntil([] { return threadsNamed("cpu68_Core") == 3; }));
  for (const PlatformKeyEvent& k : {ctrl('q'), key("q")}) hb_->injectKey(0, k);
  expectProgramEnd();
  EXPECT_EQ(threadsNamed("cpu68_Core"), 0);
}

TEST_F(AblageTest, QuitWhoseSaveFailsKeepsRunning) {
  start();
  modifiedDocument();
  std::filesystem::create_directory(dir_ + "doc.txt.d");
  // The document's file has become a folder: the save cannot write it.
  std::filesystem::remove(dir_ + "doc.txt");
  std::filesystem::rename(dir_ + "doc.txt.d", dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("q", {ret(), key(" ")})));
  EXPECT_FALSE(TavoliaQuitRequested);
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(documentLines(), std::vector<std::string>{"neu alt"});
}

// --- the desktop's quit ---------------------------------------------------------

// Alt+Q, the tray's quit and the end of the session reach the program as the
// platform's quit handler; the process ends through the backend's quit,
// which the test notes instead of ending the test process.
class PlatformQuitTest : public AblageTest {
 protected:
  // How long the program may take to answer a quit (a wait ended, its
  // question up, the process ended): long enough for a loaded two-core
  // machine, short enough that a test whose first such wait fails ends in
  // seconds instead of running into its later waits.
  static constexpr int kAnswerMs = 10000;
  void SetUp() override {
    AblageTest::SetUp();
    platform_handlers().willTerminate = [this] { terminated_ = true; };
  }
  void platformQuit() {
    hb_->runOnMainSync([] { platform_handlers().quit(); });
  }
  void expectQuestion() {
    ASSERT_TRUE(hb_->waitUntil(
        [] { return t_GetScreen(0, "\n").find("Aktuellen Text vorher speichern?") != std::string::npos; },
        kAnswerMs))
        << screenRows(1, 50);
  }
  void expectProcessEnd() {
    ASSERT_TRUE(hb_->waitUntil([] { return t_GetScreen(0, "\n").find("(Programm Ende)") != std::string::npos; },
                               kAnswerMs))
        << screenRows(1, 50);
    // The thread's last step comes after its end message.
    ASSERT_TRUE(hb_->waitUntil([] { return t_ProgramEnded.load(); }, kAnswerMs));
    EXPECT_TRUE(hb_->waitUntil([this] { return terminated_.load(); }, kAnswerMs));
  }
  std::atomic<bool> terminated_{false};
};

TEST_F(PlatformQuitTest, ChangedDocumentAsksAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    PlatformKeyEvent answer;
    bool ends;
    std::string file;  // doc.txt afterwards
  };
  const Case cases[] = {
      {"EscKeepsTheProgram", esc(), false, "alt"},
      {"NoEndsWithoutSaving", key("n"), true, "alt"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modifiedDocument();
    platformQuit();
    ASSERT_NO_FATAL_FAILURE(expectQuestion());
    if (!c.ends) {
      ASSERT_TRUE(keys({c.answer}));
      EXPECT_FALSE(TavoliaQuitRequested);
      EXPECT_TRUE(TavoliaModified);
      EXPECT_EQ(documentLines(), std::vector<std::string>{"neu alt"});
      EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
      EXPECT_FALSE(terminated_);
    } else {
      hb_->injectKey(0, c.answer);
      ASSERT_NO_FATAL_FAILURE(expectProcessEnd());
    }
    EXPECT_EQ(readFile(dir_ + "doc.txt"), c.file);
  }
}

TEST_F(PlatformQuitTest, YesSavesAndThenEnds) {
  start();
  modifiedDocument();
  platformQuit();
  ASSERT_NO_FATAL_FAILURE(expectQuestion());
  hb_->injectKey(0, ret());
  ASSERT_NO_FATAL_FAILURE(expectProcessEnd());
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "neu alt");
}

TEST_F(PlatformQuitTest, FailedSaveKeepsTheProgramAndNamesTheFileInPlainQuotes) {
  start();
  modifiedDocument();
  std::filesystem::remove(dir_ + "doc.txt");
  std::filesystem::create_directory(dir_ + "doc.txt");
  platformQuit();
  ASSERT_NO_FATAL_FAILURE(expectQuestion());
  hb_->injectKey(0, ret());
  // The message stands whole once the dialog's prompt is drawn.
  ASSERT_TRUE(hb_->waitUntil([] {
    const std::string screen = t_GetScreen(0, "\n");
    return screen.find("Fehler #") != std::string::npos && screen.find("Bitte irgendeine Taste dr") != std::string::npos;
  })) << screenRows(1, 50);
  EXPECT_NE(t_GetScreen(0, "\n").find("(\"doc.txt\")"), std::string::npos) << screenRows(1, 50);
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_FALSE(TavoliaQuitRequested);
  EXPECT_TRUE(TavoliaModified);
  EXPECT_FALSE(terminated_);
}

TEST_F(PlatformQuitTest, MacrosChangedInTheEditorAreWritten) {
  start();
  // Ctrl-Ö opens the macro editor; Return edits the selected macro.
  ASSERT_TRUE(keys(plus({code(28), ret()}, plus(text("xy"), {ret(), esc()}))));
  platformQuit();  // nothing to save: no question
  ASSERT_NO_FATAL_FAILURE(expectProcessEnd());
  EXPECT_NE(readFile(preferencesfolder() + "Macro.txt").find(" = 7879\r"), std::string::npos);
}

TEST_F(PlatformQuitTest, AfterTheProgramsOwnQuitClosingWindowZeroEndsTheProcess) {
  start();
  for (const PlatformKeyEvent& k : {ctrl('q'), key("q")}) hb_->injectKey(0, k);
  expectProgramEnd();
  ASSERT_TRUE(hb_->waitUntil([] { return t_ProgramEnded.load(); }));
  EXPECT_FALSE(terminated_);
  bool mayClose = false;
  hb_->runOnMainSync([&] { mayClose = platform_handlers().closeBox(0); });
  EXPECT_TRUE(mayClose);
  EXPECT_TRUE(hb_->waitUntil([this] { return terminated_.load(); }));
}

// A quit that comes while a dialog or question of the word processor waits
// ends it as Esc does (nothing it was about is done) and asks in its place:
// the save question of the quit, answered as usual.
struct WaitingQuitRow {
  const char* name;
  bool saveBrowser;  // else the question before a handed-over document
  const char* answer;  // the key typed into the quit's question
  const char* file;    // doc.txt afterwards
};
void PrintTo(const WaitingQuitRow& row, std::ostream* os) { *os << row.name; }

class QuitWhileWaitingTest : public PlatformQuitTest, public ::testing::WithParamInterface<WaitingQuitRow> {};

TEST_P(QuitWhileWaitingTest, EndsTheDialogAndAsksTheQuitsQuestion) {
  const WaitingQuitRow& row = GetParam();
  start();
  modifiedDocument();
  auto shows = [](const std::string& text) { return t_GetScreen(0, "\n").find(text) != std::string::npos; };
  if (row.saveBrowser) {
    for (const PlatformKeyEvent& k : {ctrl('q'), key("u")}) hb_->injectKey(0, k);
    ASSERT_TRUE(hb_->waitUntil([&] { return shows("Sichern unter:"); })) << screenRows(1, 50);
  } else {
    writeFile(dir_ + "other.txt", "anderer Text");
    hb_->injectOpenFile(dir_ + "other.txt");
    ASSERT_TRUE(hb_->waitUntil([&] { return shows("Text öffnen") && shows("Aktuellen Text vorher speichern?"); }))
        << screenRows(1, 50);
  }
  platformQuit();
  ASSERT_TRUE(hb_->waitUntil([&] { return shows("Beenden") && shows("Aktuellen Text vorher speichern?"); }, kAnswerMs))
      << screenRows(1, 50);
  EXPECT_FALSE(shows("Sichern unter:"));
  EXPECT_FALSE(shows("Text öffnen"));
  hb_->injectKey(0, row.answer == std::string("\r") ? ret() : key(row.answer));
  ASSERT_NO_FATAL_FAILURE(expectProcessEnd());
  EXPECT_EQ(readFile(dir_ + "doc.txt"), row.file);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QuitWhileWaitingTest,
    ::testing::Values(WaitingQuitRow{"SaveBrowserThenNo", true, "n", "alt"},
                      WaitingQuitRow{"SaveBrowserThenYes", true, "\r", "neu alt"},
                      WaitingQuitRow{"OpenQuestionThenNo", false, "n", "alt"},
                      WaitingQuitRow{"OpenQuestionThenYes", false, "\r", "neu alt"}),
    [](const ::testing::TestParamInfo<WaitingQuitRow>& info) { return std::string(info.param.name); });

// A file handed over while the document is changed asks "Text öffnen" with
// window 0 in front, also when it was closed; Esc keeps the changed text.
TEST_F(PlatformQuitTest, AHandedOverFilesQuestionComesUpWithWindowZeroInFront) {
  start();
  modifiedDocument();
  auto shows = [](const std::string& text) { return t_GetScreen(0, "\n").find(text) != std::string::npos; };
  hb_->windowHide(0);  // the close box
  hb_->windowShow(9);  // another window in front
  writeFile(dir_ + "other.txt", "anderer Text");
  hb_->injectOpenFile(dir_ + "other.txt");
  ASSERT_TRUE(hb_->waitUntil([&] { return shows("Text öffnen") && shows("Aktuellen Text vorher speichern?"); },
                             kAnswerMs))
      << screenRows(1, 50);
  EXPECT_TRUE(hb_->windowVisible(0));
  const std::vector<int> order = hb_->windowOrder();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), 0);
  ASSERT_TRUE(keys({esc()}));
  EXPECT_FALSE(shows("Text öffnen"));
  EXPECT_EQ(documentLines(), std::vector<std::string>{"neu alt"});
}

// The quit's own question is the answer to every quit that comes while it
// shows: they leave it waiting for its key.
TEST_F(PlatformQuitTest, AFurtherQuitWhileItsQuestionShowsLeavesItWaiting) {
  start();
  modifiedDocument();
  platformQuit();
  ASSERT_NO_FATAL_FAILURE(expectQuestion());
  platformQuit();
  ASSERT_FALSE(t_QuitRequestPending.load());
  hb_->injectKey(0, ret());
  ASSERT_NO_FATAL_FAILURE(expectProcessEnd());
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "neu alt");
}

// --- saving -------------------------------------------------------------------

TEST_F(AblageTest, SaveAsTextTakesTheNewName) {
  start();
  CaptureOutput out;
  modifiedDocument();
  ASSERT_TRUE(ablage(with("u", plus({ctrl('z')}, plus(text("zweit.txt"), {ret()})))));
  EXPECT_EQ(readFile(dir_ + "zweit.txt"), "neu alt");
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "alt");
  EXPECT_EQ(TavoliaFileName, "zweit.txt");
  EXPECT_EQ(TavoliaFolder, dir_);
  EXPECT_FALSE(TavoliaModified);
  EXPECT_EQ(t_WindowTitle(0), "zweit.txt");
  EXPECT_NE(out.text().find("TavoliaSaveAs: Write memory to text, "), std::string::npos);
  EXPECT_NE(out.text().find("TavoliaSaveAs: Write text to disk, "), std::string::npos);
}

// "S" on a text without a name asks for U or W: the key that answers the
// message does what the menu's key does, and is not typed into the text;
// any other key only closes the message.
TEST_F(AblageTest, SaveWithoutANameTakesTheNextKeyAsTheMenuKeyItNames) {
  start();
  writeFile(dir_ + "doc.txt", "alt");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("n")));  // a new text in the same folder
  ASSERT_TRUE(keys("neu"));
  ASSERT_TRUE(TavoliaFileName.empty());
  ASSERT_TRUE(ablage(with("s", {key(" ")})));
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(documentLines(), std::vector<std::string>{"neu"});
  ASSERT_TRUE(ablage(with("s", plus({key("u"), ctrl('z')}, plus(text("erst.txt"), {ret()})))));
  EXPECT_EQ(readFile(dir_ + "erst.txt"), "neu");
  EXPECT_EQ(TavoliaFileName, "erst.txt");
  EXPECT_FALSE(TavoliaModified);
  EXPECT_EQ(documentLines(), std::vector<std::string>{"neu"});
}

TEST_F(AblageTest, SaveAsTavoOffersTheNameWithTavoAndEscLeavesTheName) {
  start();
  CaptureOutput out;
  writeFile(dir_ + "report.txt", "aaaa");
  handOver(dir_ + "report.txt");
  ASSERT_TRUE(keys("b"));
  // Esc leaves the name, so "S" writes the file the document came from.
  ASSERT_TRUE(ablage(with("w", {esc()})));
  EXPECT_EQ(TavoliaFileName, "report.txt");
  EXPECT_EQ(t_WindowTitle(0), "report.txt");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "report.tavo"));
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "report.txt"), "baaaa");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "report.tavo"));
  ASSERT_TRUE(keys({key("\x7f", 51)}));
  ASSERT_TRUE(ablage(with("w", {ret()})));
  EXPECT_EQ(TavoliaFileName, "report.tavo");
  EXPECT_EQ(readFile(dir_ + "report.tavo"), std::string("\x09\x30\xC0\x0C\x20", 5));
  for (const char* step : {"Load Text in variable, ", "Compress text, ", "Write text to disk, "})
    EXPECT_NE(out.text().find(std::string("TavoliaSaveAsTavoKompressed: ") + step), std::string::npos) << step;
}

// Whichever of "U" and "W" saves it, a file has the form its name says, so
// that it opens again as the text it holds.
TEST_F(AblageTest, SaveAsWritesTheFormTheChosenNameSays) {
  struct Row {
    const char* menuKey;
    const char* name;
    std::string bytes;
  };
  const std::string tavo("\x09\x30\xC0\x0C\x20", 5);  // "aaaa"
  const std::vector<Row> rows = {{"u", "zweit.txt", "aaaa"},  {"u", "zweit.tavo", tavo},
                                 {"u", "zweit.TAVO", tavo},   {"w", "dritt.tavo", tavo},
                                 {"w", "dritt.txt", "aaaa"}};
  start();
  writeFile(dir_ + "report.txt", "aaaa");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    handOver(dir_ + "report.txt");
    ASSERT_TRUE(ablage(with(r.menuKey, plus({ctrl('z')}, plus(text(r.name), {ret()})))));
    EXPECT_EQ(readFile(dir_ + r.name), r.bytes);
    EXPECT_EQ(TavoliaFileName, r.name);
    EXPECT_FALSE(TavoliaModified);
    handOver(dir_ + r.name);
    EXPECT_EQ(documentLines(), std::vector<std::string>{"aaaa"});
    EXPECT_EQ(TavoliaFileName, r.name);
  }
}

// A Linux note (LF) and a Windows one (CR LF) with one word typed into
// them are saved with their own line ends and no other byte changed, also
// under a new name by "U" and by "W" with a plain name.
TEST_F(AblageTest, APlainFileKeepsItsLineEnds) {
  start();
  for (const std::string end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
    const std::string note = "Einkauf:" + end + "- Gr\u00fc\u00dfe" + end + end + "\tK\u00e4se, \u20ac 5" + end;
    writeFile(dir_ + "note.txt", note);
    handOver(dir_ + "note.txt");
    ASSERT_TRUE(keys("Neu "));
    ASSERT_TRUE(ablage(with("s")));
    EXPECT_EQ(readFile(dir_ + "note.txt"), "Neu " + note);
    ASSERT_TRUE(ablage(with("u", plus({ctrl('z')}, plus(text("kopie.txt"), {ret()})))));
    ASSERT_EQ(TavoliaFileName, "kopie.txt");
    EXPECT_EQ(readFile(dir_ + "kopie.txt"), "Neu " + note);
    ASSERT_TRUE(ablage(with("w", plus({ctrl('z')}, plus(text("dritt.txt"), {ret()})))));
    ASSERT_EQ(TavoliaFileName, "dritt.txt");
    EXPECT_EQ(readFile(dir_ + "dritt.txt"), "Neu " + note);
  }
}

// A new text, also after a file with other line ends, is saved with CR.
TEST_F(AblageTest, ANewTextIsSavedWithCr) {
  start();
  writeFile(dir_ + "note.txt", "eins\nzwei\n");
  handOver(dir_ + "note.txt");
  ASSERT_TRUE(ablage(with("n")));
  ASSERT_TRUE(keys(plus(text("a"), plus({ret()}, text("b")))));
  ASSERT_TRUE(ablage(with("u", plus({ctrl('z')}, plus(text("neu.txt"), {ret()})))));
  EXPECT_EQ(readFile(dir_ + "neu.txt"), "a\rb");
}

// A Tavo file holds at most TavoliaTavoLimit bytes of text (256 MiB, 1 MiB
// here). A text at the limit is saved and opens again; one byte more is
// refused by "S", "W" and "U" before anything is packed, with a message
// naming the limit, and the old file, the document's name and its changed
// state stay. A sound file whose text passes the limit is said to be too
// large to open, not broken.
TEST_F(AblageTest, ATextTooLargeForATavoFileIsRefusedAndTheOldFileStays) {
  start();
  constexpr int64_t kLimit = int64_t{1} << 20;
  TavoliaTavoLimit = kLimit;
  writeFile(dir_ + "gross.txt", std::string(kLimit, 'a'));
  handOver(dir_ + "gross.txt");
  ASSERT_TRUE(ablage(with("w", {ret()})));
  ASSERT_EQ(TavoliaFileName, "gross.tavo");
  handOver(dir_ + "gross.tavo");
  ASSERT_EQ(TavoliaDocumentText().size(), kLimit);
  const std::string saved = readFile(dir_ + "gross.tavo");
  ASSERT_TRUE(keys("b"));
  ASSERT_EQ(TavoliaDocumentText().size(), kLimit + 1);
  auto shown = [](const std::string& line) {
    return [line] { return t_GetScreen(0, "\n").find(line) != std::string::npos; };
  };
  // The message, or the program back in its key loop without it (a save
  // that went through): the test goes on at once either way.
  auto shownOrDone = [](const std::string& line) {
    return [line] {
      return t_GetScreen(0, "\n").find(line) != std::string::npos || (!t_EventFilePending && caughtUp());
    };
  };
  struct Row {
    const char* menuKey;
    Keys then;
  };
  const std::vector<Row> rows = {
      {"s", {}}, {"w", {ret()}}, {"u", plus({ctrl('z')}, plus(text("anders.tavo"), {ret()}))}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.menuKey);
    ASSERT_TRUE(hb_->runKeyScript(0, plus({ctrl('q')}, with(row.menuKey, row.then)),
                                  shownOrDone("Eine Tavo-Datei fasst höchstens 1 MiB Text.")))
        << screenRows(1, 50);
    ASSERT_TRUE(shown("Eine Tavo-Datei fasst höchstens 1 MiB Text.")()) << screenRows(1, 50);
    EXPECT_TRUE(shown("Der Text wurde nicht gesichert:")());
    ASSERT_TRUE(keys({key(" ")}));
    EXPECT_TRUE(TavoliaModified);
    EXPECT_EQ(TavoliaFileName, "gross.tavo");
    EXPECT_EQ(readFile(dir_ + "gross.tavo"), saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "anders.tavo"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "no temporary file left";
  }
  // Written under a higher limit, the file is too large under this one.
  TavoliaTavoLimit = 2 * kLimit;
  ASSERT_TRUE(ablage(with("s")));
  ASSERT_FALSE(TavoliaModified);
  TavoliaTavoLimit = kLimit;
  hb_->injectOpenFile(dir_ + "gross.tavo");
  hb_->runOnMainSync([] {});  // the document is queued
  ASSERT_TRUE(hb_->waitUntil(shownOrDone("Die Datei ist zu groß (über 1 MiB Text):"))) << screenRows(1, 50);
  ASSERT_TRUE(shown("Die Datei ist zu groß (über 1 MiB Text):")()) << screenRows(1, 50);
  EXPECT_FALSE(shown("beschädigt")());
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_EQ(TavoliaDocumentText().size(), kLimit + 1);
}

// --- appending and inserting ----------------------------------------------------

// The file's line ends do not become the document's: saved, it keeps its own.
TEST_F(AblageTest, AppendPutsTheFileAfterTheLastLineAndInsertAtTheCursor) {
  start();
  writeFile(dir_ + "doc.txt", "eins\nzwei");
  writeFile(dir_ + "mehr.txt", "drei\r\nvier");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("h", {key("m"), ret()})));
  EXPECT_EQ(documentLines(), (std::vector<std::string>{"eins", "zwei", "drei", "vier"}));
  EXPECT_EQ(TavoliaCursorLine, 4);
  EXPECT_EQ(TavoliaCursorColumn, 5);
  EXPECT_EQ(TavoliaFileName, "doc.txt");
  ASSERT_TRUE(keys({ctrl('b'), ctrl('u')}));  // line 1, column 2
  ASSERT_TRUE(ablage(with("i", {key("m"), ret()})));
  EXPECT_EQ(documentLines(), (std::vector<std::string>{"edrei", "vierins", "zwei", "drei", "vier"}));
  EXPECT_TRUE(TavoliaModified);
  ASSERT_TRUE(ablage(with("s")));
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "edrei\nvierins\nzwei\ndrei\nvier");
}

// --- text width -------------------------------------------------------------------

TEST_F(AblageTest, TextWidthFromTenToTheScreenColumns) {
  start();
  struct Row {
    std::string typed;
    int64_t width;
    int bells;
  };
  for (const Row& r : {Row{"9", 120, 1}, Row{"121", 120, 1}, Row{"", 120, 1}, Row{"10", 10, 0}, Row{"120", 120, 0}}) {
    SCOPED_TRACE(r.typed);
    ASSERT_TRUE(keys("abc"));
    const int before = bells_;
    ASSERT_TRUE(ablage(with("t", plus(plus({key("n"), ctrl('z')}, text(r.typed)), {ret()}))));
    EXPECT_EQ(TavoliaTextWidth, r.width);
    EXPECT_EQ(bells_ - before, r.bells);
    if (r.bells == 0) {
      EXPECT_EQ(documentLines(), std::vector<std::string>{""});
      EXPECT_EQ(TavoliaLeftOffset, (120 - r.width) / 2);
    } else {
      EXPECT_NE(documentLines(), std::vector<std::string>{""});
    }
  }
}

// --- host files -------------------------------------------------------------------

TEST_F(AblageTest, RenameAndDeleteAFile) {
  start();
  writeFile(dir_ + "doc.txt", "x");
  writeFile(dir_ + "alt.txt", "umbenannt");
  writeFile(dir_ + "weg.txt", "weg");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("d", plus({key("a"), ret(), ctrl('z')}, plus(text("neu.txt"), {ret()})))));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "alt.txt"));
  EXPECT_EQ(readFile(dir_ + "neu.txt"), "umbenannt");
  EXPECT_EQ(TavoliaMenuState, kTavoliaAblage);  // the help rows are shown: the menu stays
  // A name that is taken: a message, and both files stay.
  ASSERT_TRUE(keys(plus(with("d", {key("n"), ret(), ctrl('z')}), plus(text("weg.txt"), {ret(), key(" ")}))));
  EXPECT_EQ(readFile(dir_ + "neu.txt"), "umbenannt");
  EXPECT_EQ(readFile(dir_ + "weg.txt"), "weg");
  // Esc in the browser changes nothing.
  ASSERT_TRUE(keys(with("x", {esc()})));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "weg.txt"));
  ASSERT_TRUE(keys(with("x", {key("w"), ret()})));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "weg.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "neu.txt"));
}

// The browser's letter reads the list's own order: a name beginning with
// "Ä" stands with the a-names, so "z" reaches Zettel.txt, and the delete,
// which asks nothing more, removes that one.
TEST_F(AblageTest, DeleteByLetterTakesTheFileOfThatLetter) {
  start();
  writeFile(dir_ + "doc.txt", "x");
  writeFile(dir_ + "\u00C4nderungen.txt", "bleibt");
  writeFile(dir_ + "Zettel.txt", "weg");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("x", {key("z"), ret()})));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "Zettel.txt"));
  EXPECT_EQ(readFile(dir_ + "\u00C4nderungen.txt"), "bleibt");
  EXPECT_EQ(readFile(dir_ + "doc.txt"), "x");
}

// Every field takes a typed – … € „ å ⁷ as the document holds them and
// hands on those characters: to the search and the replacement, to a
// macro's keys, to the file name of the save dialog and of the rename.
TEST_F(AblageTest, FieldsHandOnTheCharactersTyped) {
  start();
  // q – … € „ å ⁷ on the German layout's keys (– … å and AltGr+keypad 7
  // have codes of their own in the key map, € code 164, „ none); … € ⁷ are
  // the codes the font draws them at, – „ å escapes.
  const Keys typed = {key("q"), key("\u2013", 44, kModOption), key("\u2026", 47, kModOption),
                      key("\u20AC", 14, kModOption), key("\u201E", 9, kModOption), key("\u00E5", 0),
                      key("7", 89, kModOption)};
  const std::string bytes = "q\x1B" "2013\x1D\xBF\xA4\x1B" "201E\x1D\x1B" "00E5\x1D\xE5";
  const std::string chars = "q\u2013\u2026\u20AC\u201E\u00E5\u2077";
  writeFile(dir_ + "doc.txt", "");
  writeFile(dir_ + "alt.txt", "umbenannt");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(keys(plus(text("x "), plus(typed, text(" y")))));
  ASSERT_EQ(TavoliaDocumentString(), "x " + chars + " y");
  struct Row {
    const char* field;
    Keys script;
    std::function<void()> check;
  };
  const std::vector<Row> rows = {
      {"search and replacement",
       plus(plus({ctrl('b'), ctrl('z'), key("f")}, typed),
            plus({ret(), key("c")}, plus(typed, {key("!"), ret(), key("a"), ret(), esc()}))),
       [&] {
         EXPECT_EQ(TavoliaSearchText, Text(bytes));
         EXPECT_EQ(TavoliaReplaceText, Text(bytes + "!"));
         EXPECT_EQ(TavoliaDocumentString(), "x " + chars + "! y");
       }},
      {"macro",
       plus(plus({ctrl('\\'), ret()}, typed), {ret(), esc(), key("\x01", 0, kModCommand | kModControl)}),
       [&] {
         EXPECT_EQ(TavoliaMacros[1], Text(bytes));
         // Played at the cursor: the document holds the characters twice.
         const std::string document = TavoliaDocumentString();
         EXPECT_EQ(document.size(), std::string("x " + chars + "! y" + chars).size());
         EXPECT_NE(document.find(chars), document.rfind(chars)) << document;
       }},
      {"save name", plus(plus({ctrl('q'), key("u"), ctrl('z')}, typed), plus(text(".txt"), {ret()})),
       [&] {
         EXPECT_EQ(TavoliaFileName, chars + ".txt");
         EXPECT_EQ(readFile(dir_ + chars + ".txt"), TavoliaDocumentString());
       }},
      {"rename", plus(plus({ctrl('q'), key("d"), key("a"), ret(), ctrl('z')}, typed), {ret()}),
       [&] {
         EXPECT_FALSE(std::filesystem::exists(dir_ + "alt.txt"));
         EXPECT_EQ(readFile(dir_ + chars), "umbenannt");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    ASSERT_TRUE(keys(r.script));
    r.check();
  }
}

// A name the folder holds keeps its own characters in the fields: saved
// under the preset it writes the file that was opened, renamed it changes
// only what was edited. A real ¤ stays ¤ (code 164 in a field is the euro
// sign); … ﬁ ﬀ ½ ² keep their own form.
TEST_F(AblageTest, ANameFromTheDiskKeepsItsCharacters) {
  struct Row {
    std::string file;
    Keys script;  // after Ctrl-Q
    std::string result;
  };
  const PlatformKeyEvent backspace = key("\x7f", 51);
  const Keys txu = {backspace, key("u"), ret()};
  const std::vector<Row> rows = {
      {"\u00A4\u2013.txt", with("u", {ret()}), "\u00A4\u2013.txt"},
      {"Notiz\u2026\uFB01x.txt", with("u", {ret()}), "Notiz\u2026\uFB01x.txt"},
      {"a\u00A4\u20AC\uFB00\u00BDb.txt", with("d", plus({key("a"), ret()}, txu)), "a\u00A4\u20AC\uFB00\u00BDb.txu"},
      {"Brief \u00DF\u20AC\u2013\u2026.txt", with("d", plus({key("b"), ret()}, txu)),
       "Brief \u00DF\u20AC\u2013\u2026.txu"},
      {"80m\u00B2.txt", with("d", plus({key("8"), ret()}, txu)), "80m\u00B2.txu"},
  };
  start();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path());
    writeFile(dir_ + r.file, "a");
    handOver(dir_ + r.file);
    const bool saves = r.script.front().characters == "u";
    if (saves) {
      ASSERT_TRUE(keys("b"));
    }
    ASSERT_TRUE(ablage(r.script));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{r.result});
    EXPECT_EQ(readFile(dir_ + r.result), saves ? "ba" : "a");
    EXPECT_FALSE(TavoliaModified);
  }
}

// A name longer than the save or rename field (an escape takes six of its
// places) is never cut: U and Return write the file the document came
// from, so two documents whose names differ only past the field land in
// their own files; D and Return keep the name. A cut name that was edited
// is refused with a message, and nothing is written or renamed.
TEST_F(AblageTest, ANameLongerThanItsFieldIsNeverCut) {
  auto names = [this] {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  };
  const PlatformKeyEvent backspace = key("\x7f", 51);
  start();
  const std::string jan25 = "Отчёт за январь 2025.txt", jan26 = "Отчёт за январь 2026.txt";
  for (const std::string& name : {jan25, jan26}) writeFile(dir_ + name, "alt");
  for (const std::string& name : {jan25, jan26}) {
    SCOPED_TRACE(name);
    handOver(dir_ + name);
    ASSERT_TRUE(keys(name == jan25 ? "a" : "b"));
    ASSERT_TRUE(ablage(with("u", {ret()})));
    EXPECT_EQ(TavoliaFileName, name);
    EXPECT_FALSE(TavoliaModified);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{jan25, jan26}));
  EXPECT_EQ(readFile(dir_ + jan25), "aalt");
  EXPECT_EQ(readFile(dir_ + jan26), "balt");

  for (const std::string name : {"Eine Sitzung über Zuständigkeiten für Bürgerbüros und Straßenämter.txt",
                                 "Отчёт за январь 2025 года отдел продаж.txt"}) {
    SCOPED_TRACE(name);
    if (TavoliaModified) {
      ASSERT_TRUE(ablage(with("n", {key("n")})));  // the last one's refused edit given up
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path());
    writeFile(dir_ + name, "alt");
    handOver(dir_ + name);
    ASSERT_TRUE(ablage(with("d", {ret(), ret(), esc()})));
    EXPECT_EQ(names(), std::vector<std::string>{name});
    ASSERT_TRUE(keys(plus(text("b"), {ctrl('q'), key("u"), ret()})));
    EXPECT_EQ(names(), std::vector<std::string>{name});
    EXPECT_EQ(readFile(dir_ + name), "balt");
    EXPECT_EQ(TavoliaFileName, name);
    EXPECT_FALSE(TavoliaModified);
    // Edited, the cut name is refused; the message takes a key.
    ASSERT_TRUE(keys(plus(text("c"), {ctrl('q'), key("u"), backspace, ret(), key(" ")})));
    EXPECT_TRUE(TavoliaModified);
    EXPECT_EQ(readFile(dir_ + name), "balt");
    ASSERT_TRUE(ablage(with("d", {ret(), backspace, ret(), key(" "), esc()})));
    EXPECT_EQ(names(), std::vector<std::string>{name});
    EXPECT_EQ(TavoliaFileName, name);
  }
}

// A locked file has no write permission left, which its owner may take
// away without privileges; delete and rename refuse it with their messages
// until it is unlocked, which gives the owner's write permission back.
TEST_F(AblageTest, LockAndUnlockAFile) {
  start();
  writeFile(dir_ + "doc.txt", "x");
  writeFile(dir_ + "fest.txt", "x");
  ::chmod((dir_ + "fest.txt").c_str(), 0664);
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("+", {key("f"), ret()})));
  EXPECT_EQ(permissions(dir_ + "fest.txt"), 0444u);
  EXPECT_EQ(permissions(dir_ + "doc.txt") & 0200u, 0200u);
  ASSERT_TRUE(keys(with("x", {key("f"), ret(), key(" ")})));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "fest.txt"));
  ASSERT_TRUE(keys(plus(with("d", {key("f"), ret(), ctrl('z')}), plus(text("neu.txt"), {ret(), key(" ")}))));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "fest.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "neu.txt"));
  ASSERT_TRUE(keys(with("-", {key("f"), ret()})));
  EXPECT_EQ(permissions(dir_ + "fest.txt"), 0644u);
  ASSERT_TRUE(keys(with("x", {key("f"), ret()})));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "fest.txt"));
}

TEST_F(AblageTest, SetFolderTakesTheChosenFolderAndEscKeepsIt) {
  start();
  std::filesystem::create_directories(dir_ + "sub");
  writeFile(dir_ + "doc.txt", "x");
  handOver(dir_ + "doc.txt");
  ASSERT_TRUE(ablage(with("p", {esc()})));
  EXPECT_EQ(TavoliaFolder, dir_);
  ASSERT_TRUE(keys(with("p", {key("s"), ret()})));
  EXPECT_EQ(TavoliaFolder, dir_ + "sub/");
  EXPECT_EQ(TavoliaFileName, "doc.txt");
}

// A screen of the listing holds 38 entries (50 rows, 9 header rows, two
// rows of titles, the cursor's row). After each full screen and at the end
// the listing waits for a key; the key after the last wait ("Y") toggles the
// line-end marks, so it shows how many keys the listing took.
TEST_F(AblageTest, CatalogListsTheFolderAScreenAtATime) {
  start();
  struct Row {
    int entries;
    int waits;
  };
  for (const Row& r : {Row{37, 1}, Row{38, 2}, Row{39, 2}, Row{76, 3}, Row{77, 3}}) {
    SCOPED_TRACE(r.entries);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (int i = 1; i < r.entries; ++i) writeFile(dir_ + "f" + std::to_string(100 + i) + ".txt", "");
    writeFile(dir_ + "doc.txt", "");
    handOver(dir_ + "doc.txt");
    const bool marks = TavoliaShowLineEnds;
    ASSERT_TRUE(ablage(with("c", plus(Keys(static_cast<size_t>(r.waits), key(" ")), {key("y"), esc()}))));
    EXPECT_EQ(TavoliaShowLineEnds, !marks);
  }
  // The listing stays until something redraws: titles, rule, the last entries.
  ASSERT_TRUE(ablage(with("c", Keys(3, key(" ")))));
  EXPECT_EQ(screenRows(10, 10).substr(0, 5), " Name");
  EXPECT_NE(screenRows(48, 49).find("f176.txt"), std::string::npos) << screenRows(10, 50);
  EXPECT_EQ(TavoliaMenuState, kTavoliaAblage);
}

// --- the menu itself -------------------------------------------------------------

TEST_F(AblageTest, MenuStaysOpenAfterADisplaySwitchOnlyWhileTheHelpRowsShow) {
  start();
  ASSERT_TRUE(ablage(with("r")));
  EXPECT_FALSE(TavoliaShowMargins);
  EXPECT_EQ(TavoliaMenuState, kTavoliaAblage);
  ASSERT_TRUE(keys({esc()}));  // Esc ends the menu
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  ASSERT_TRUE(keys({esc()}));  // two header rows
  ASSERT_TRUE(ablage(with("R")));
  EXPECT_TRUE(TavoliaShowMargins);
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  // "?" shows the help rows again and goes back to editing.
  ASSERT_TRUE(ablage(with("?")));
  EXPECT_EQ(TavoliaHeaderRows, 9);
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  EXPECT_NE(screenRows(3, 3).find("Hauptmenü"), std::string::npos);
}

TEST_F(AblageTest, LineEndMarksAndAboutScreen) {
  start();
  ASSERT_TRUE(ablage(with("y")));
  EXPECT_FALSE(TavoliaShowLineEnds);
  EXPECT_EQ(TavoliaLineEndMark, ' ');
  ASSERT_TRUE(keys(with("Y", {esc()})));
  EXPECT_TRUE(TavoliaShowLineEnds);
  EXPECT_EQ(TavoliaLineEndMark, '<');
  // "ü" as "Ü": the title screen until a key.
  ASSERT_TRUE(ablage(with("ü", {key(" ")})));
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  EXPECT_EQ(t_ProgramName, "Tavolia");
}

TEST_F(AblageTest, ControlKeysSwitchToTheOtherMenus) {
  start();
  for (auto [letter, state] : {std::pair{'o', kTavoliaAuswahl}, std::pair{'z', kTavoliaSuchen},
                               std::pair{'p', kTavoliaDrucken}}) {
    ASSERT_TRUE(ablage({ctrl(letter)}));
    EXPECT_EQ(TavoliaMenuState, state);
    ASSERT_TRUE(keys({esc()}));
    ASSERT_EQ(TavoliaMenuState, kTavoliaEditing);
  }
}

}  // namespace
}  // namespace tav

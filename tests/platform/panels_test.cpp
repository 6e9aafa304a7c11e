// Open and save panels: their settings, cancel, path form, and the hand-over
// to the main thread from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/panels.h"
#include "platform/platform.h"

using namespace tav;

namespace {

// Installs a backend with no scripted answers and no recorded requests. The platform owns it; the
// pointer returned is for scripting and inspecting it. No main thread is started, so the calling
// test counts as the main thread and its panels run directly.
HeadlessBackend* freshbackend() {
  auto* hb = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
  return hb;
}

// A panel that stays open until the test closes it, noting where it ran.
class GatedBackend : public HeadlessBackend {
 public:
  // Reports the panel as open, waits for `closed`, then lets the base class record the request and
  // give the scripted answer. If `closed` is already set, the wait ends at once.
  std::optional<std::string> runPanel(const PlatformPanelRequest& request) override {
    std::unique_lock<std::mutex> lock(mutex);
    ranOnMain = isMainThread();
    open = true;
    changed.notify_all();
    // Waiting releases the mutex, which lets the test look at the flags and set `closed`. The
    // one-minute bound keeps a test that never closes the panel from blocking this thread for
    // good.
    changed.wait_for(lock, std::chrono::minutes(1), [&] { return closed; });
    lock.unlock();
    return HeadlessBackend::runPanel(request);
  }
  // Guards the three flags below while two threads use them; `changed` is signalled when `open` or
  // `closed` is set.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false, closed = false, ranOnMain = false;
};

}  // namespace

TEST(Panels, OpenPanelSettingsFollowTheFlagsAndTheTypeList) {
  HeadlessBackend* hb = freshbackend();
  hb->scriptPanelAnswer("/tmp/a.txt");
  // The last two arguments choose files and directories, in that order. With files allowed the
  // title also serves as the prompt; the folder panel below has the title "Ordner" but the prompt
  // "Wählen".
  EXPECT_EQ(openpanelmain("Öffnen", "Dokument wählen", "txt,asm", true, false), "/tmp/a.txt");
  hb->scriptPanelAnswer("/tmp/folder");
  EXPECT_EQ(openpanelmain("Ordner", "", "", false, true), "/tmp/folder");
  std::vector<PlatformPanelRequest> requests = hb->panelRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].save);
  EXPECT_EQ(requests[0].prompt, "Öffnen");
  EXPECT_EQ(requests[0].title, "Öffnen");
  EXPECT_EQ(requests[0].message, "Dokument wählen");
  EXPECT_EQ(requests[0].fileTypes, (std::vector<std::string>{"txt", "asm"}));
  EXPECT_TRUE(requests[0].chooseFiles);
  EXPECT_FALSE(requests[0].chooseDirectories);
  EXPECT_EQ(requests[1].prompt, "Wählen");
  EXPECT_TRUE(requests[1].fileTypes.empty());  // every type
  EXPECT_FALSE(requests[1].chooseFiles);
  EXPECT_TRUE(requests[1].chooseDirectories);
}

TEST(Panels, SavePanelSettingsAndItemsAsTheyStand) {
  HeadlessBackend* hb = freshbackend();
  hb->scriptPanelAnswer("/tmp/Brief.tavo");
  // The proposed file name comes first here, whereas openpanelmain starts with the title. The type
  // list is split at the comma alone, so the second item keeps its leading space.
  EXPECT_EQ(savepanelmain("Brief.tavo", "Sichern", "Dokument sichern", "tavo, txt"), "/tmp/Brief.tavo");
  std::vector<PlatformPanelRequest> requests = hb->panelRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].prompt, "Sichern");
  EXPECT_EQ(requests[0].nameFieldLabel, "Sichern unter:");
  EXPECT_EQ(requests[0].fileName, "Brief.tavo");
  EXPECT_EQ(requests[0].title, "Sichern");
  EXPECT_EQ(requests[0].message, "Dokument sichern");
  EXPECT_EQ(requests[0].fileTypes, (std::vector<std::string>{"tavo", " txt"}));  // no trimming
  EXPECT_TRUE(requests[0].allowOtherFileTypes);
}

TEST(Panels, CancelGivesNothing) {
  freshbackend();  // nothing scripted: every panel is cancelled
  EXPECT_EQ(openpanelmain("t", "m", "", true, false), "");
  EXPECT_EQ(savepanelmain("x", "t", "m", ""), "");
  // openpanel gives back a collection, which a cancel leaves empty; the other three calls give an
  // empty string.
  EXPECT_TRUE(openpanel("t", "m", "", false, true, false).empty());
  EXPECT_EQ(savepanel("x", "t", "m", ""), "");
}

// On Linux a composed and a decomposed name are two names: a chosen path
// keeps the form the folder holds, or it would name another file.
TEST(Panels, ChosenItemsComeBackAsPlainPathsInTheirOwnForm) {
  struct Row {
    std::string chosen, path;
  };
  std::vector<Row> rows = {
      {"file:///tmp/Mein%20Brief%20a%CC%88.txt", "/tmp/Mein Brief a\u0308.txt"},
      {"/tmp/Mein Brief a\u0308.txt", "/tmp/Mein Brief a\u0308.txt"},
      {"/tmp/Mein Brief \u00E4.txt", "/tmp/Mein Brief \u00E4.txt"},
      {"/tmp/100%25 sicher", "/tmp/100%25 sicher"},  // a plain path keeps its percent signs
      {"file:///tmp/50%", "/tmp/50%"},
  };
  for (const Row& row : rows) EXPECT_EQ(panelpathform(row.chosen), row.path) << row.chosen;
  HeadlessBackend* hb = freshbackend();
  hb->scriptPanelAnswer("file:///home/j%C3%B6rg/%C3%9Cbersicht.txt");
  EXPECT_EQ(openpanelmain("t", "m", "", true, false), "/home/jörg/Übersicht.txt");
}

TEST(Panels, ARunnerOnAnotherThreadWaitsUntilThePanelHasClosed) {
  auto* gated = new GatedBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(gated));
  gated->startMainThread();
  // Scripted before the caller thread starts, since the panel may be answered as soon as it is
  // closed.
  gated->scriptPanelAnswer("/tmp/chosen.txt");
  std::atomic<bool> returned{false};
  std::string result;
  std::thread caller([&] {
    result = savepanelmain("a", "t", "m", "");
    returned = true;
  });
  {
    std::unique_lock<std::mutex> lock(gated->mutex);
    // Testing `open` in the predicate also covers a panel that opened before this wait began,
    // whose signal would otherwise be missed.
    ASSERT_TRUE(gated->changed.wait_for(lock, std::chrono::minutes(1), [&] { return gated->open; }));
    EXPECT_TRUE(gated->ranOnMain);
    // The panel cannot finish here: `closed` is still false and this thread holds the mutex. A
    // true value would mean that savepanelmain did not wait for it.
    EXPECT_FALSE(returned.load());  // the panel is still open
    gated->closed = true;
    gated->changed.notify_all();
  }
  // Has to stay outside the block above. The panel needs the mutex back to leave its wait, so
  // joining with the lock held would never end. After the join `result` can be read without a
  // lock.
  caller.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result, "/tmp/chosen.txt");
  gated->stopMainThread();
}

TEST(Panels, ARunnerOnTheMainThreadShowsThePanelDirectly) {
  auto* gated = new GatedBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(gated));
  // Closed in advance, because the panel runs on this very thread and nobody else could close it
  // while it waits. No second thread exists, so the flag needs no lock.
  gated->closed = true;
  gated->scriptPanelAnswer("/tmp/x");
  ASSERT_TRUE(plat_isMainThread());  // no loop running: this thread is the main thread
  EXPECT_EQ(openpanelmain("t", "m", "", true, false), "/tmp/x");
  EXPECT_TRUE(gated->ranOnMain);
}

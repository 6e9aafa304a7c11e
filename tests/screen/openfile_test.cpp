// Open-file events: paths handed over by the desktop, at start-up and later.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/headless/headless.h"
#include "screen/events.h"
#include "tests/screen/screen_reset.h"
#include "tests/temp_folder.h"

using namespace tav;

namespace {

// Posts file paths as events and takes them out again, checking order, contents and the hook task.
// Paths enter either directly or through the desktop's open-document call, and both ways fill one
// queue. Taking an event returns its path and makes it the current event, whose copy holds the
// other fields. Queue and flag outlive a test, so events are reset before and after each one, the
// second time once the tasks have ended.
class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ResetEvents();
    ASSERT_FALSE(dir.empty()) << "no temporary folder";
    file = (dir / "Brief.txt").string();
    std::ofstream(file) << "Hallo";
  }
  void TearDown() override {
    endScreenTasks();  // open-file tasks
    t_ResetEvents();
  }
  tav::testing::TempFolder folder{"tavolia-openfile"};
  // Members are initialised in the order of declaration, so folder must stay above dir.
  std::filesystem::path dir = folder.path();
  std::string file;
};

}  // namespace

TEST_F(OpenFile, APostedPathBecomesAnEventWithTheKindOfThePath) {
  struct Row {
    std::string path;
    int64_t index, value;
  };
  // Value tells what the path is: 1 for a file, 2 for a folder, 0 for a path where nothing exists
  // and -1 for an empty path.
  const std::vector<Row> rows = {
      {file, 0, 1}, {dir.string(), 7, 2}, {(dir / "fehlt.txt").string(), 0, 0}, {"", 3, -1}};
  // All four are posted before the first is taken, so the loop below also proves first in, first
  // out.
  for (const Row& r : rows) t_PostEventFile(r.path, r.index);
  EXPECT_TRUE(t_EventFilePending);
  for (const Row& r : rows) {
    EXPECT_EQ(t_GetEventFile(), r.path);
    t_Event e = t_EventFileCurrentCopy();
    EXPECT_EQ(e.Kind, 4);
    EXPECT_EQ(e.Index, r.index);
    EXPECT_EQ(e.Description, r.path);
    EXPECT_EQ(e.Value, r.value) << r.path;
    EXPECT_GT(e.Time, 0);
    EXPECT_EQ(e.Mods, 0);
    EXPECT_FALSE(e.ShiftPressed || e.CursorKeyPressed || e.CloseBox);
  }
  EXPECT_FALSE(t_EventFilePending);
}

TEST_F(OpenFile, TakingFromAnEmptyQueueKeepsTheEventTakenBefore) {
  t_PostEventFile(file, 0);
  EXPECT_EQ(t_GetEventFile(), file);
  // An empty queue gives an empty path and leaves the current event alone.
  EXPECT_EQ(t_GetEventFile(), "");
  EXPECT_EQ(t_EventFileCurrentCopy().Description, file);
  t_EventFilePending = false;  // the queue itself decides, not the flag
  t_PostEventFile(file, 0);
  t_EventFilePending = false;
  EXPECT_EQ(t_GetEventFile(), file);
}

TEST_F(OpenFile, EveryPostStartsTheHookTask) {
  static std::atomic<int> calls;  // tasks may outlive the test
  calls = 0;
  t_SetEventFileHook([] { ++calls; });
  t_PostEventFile(file, 0);
  t_PostEventFile(file, 0);
  auto* hb = static_cast<HeadlessBackend*>(platform_backend());
  EXPECT_TRUE(hb->waitUntil([] { return calls >= 2; }));
}

TEST_F(OpenFile, DocumentsFromTheDesktopBecomeEventsInOrder) {
  const std::string second = (dir / "Zweiter Brief.txt").string();
  EXPECT_TRUE(t_OpenDocument(file));
  // An empty path is refused and queues nothing, which is why the length below is 2 after three
  // calls.
  EXPECT_FALSE(t_OpenDocument(""));
  EXPECT_TRUE(t_OpenDocument(second));
  EXPECT_EQ(t_EventFileQueueLength(), 2);
  EXPECT_EQ(t_GetEventFile(), file);
  EXPECT_EQ(t_GetEventFile(), second);
  EXPECT_EQ(t_EventFileCurrentCopy().Value, 0);  // gone before it was handed over
}

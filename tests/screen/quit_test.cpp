// End of the program thread: the last message, and a clean end of the thread.
#include <thread>

#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

namespace {
// Ends threads through t_QuitProgram and checks the message left in the window, the diagnostic
// line and the unwinding of the stack. A Flag local to the thread's body records the unwinding in
// its destructor; the bool it sets belongs to the test, which joins the thread before reading it.
struct Flag {
  bool* set;
  ~Flag() { *set = true; }
};
}  // namespace

TEST(QuitProgram, LeavesTheEndMessageInRedAndEndsTheThreadUnwinding) {
  initTestWindow(3, 24, 30, 6);
  t_Color(3, 0, 15);
  for (int64_t c = 1; c <= 30; ++c) t_PrintSymbol(3, 'x', c, 6);
  // A smaller area, inverse and another display mode are set so that the message has to appear
  // unaffected by them.
  t_Area(3, 3, 2, 20, 4);
  t_Inverse(3);
  t_DisplayMode(3, 1);
  bool unwound = false, after = false;
  CaptureOutput cap;
  std::thread program(t_ProgramThreadClosure([&] {
    Flag f{&unwound};
    t_QuitProgram(3);
    after = true;  // never reached
  }));
  program.join();
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(after);
  // The message fills columns 1 to 15, so column 16 still has its x and its colour 0x0F.
  EXPECT_EQ(rowText(3, 6), "(Programm Ende)xxxxxxxxxxxxxxx");
  EXPECT_EQ(cellColor(3, 1, 6), 0x1F);
  EXPECT_EQ(cellColor(3, 16, 6), 0x0F);
  EXPECT_EQ(cellPixels(3, 2, 6), expectedCell(24, 'P', 0x1F));
  EXPECT_EQ(win(3).TextFirstColumn, 1);  // the whole window is the area again
  EXPECT_EQ(cap.lines(), std::vector<std::string>{
                             "t_QuitProgram: Quitting current thread with message in window #3."});
}

TEST(QuitProgram, WithoutPlatformWindowOnlyReportsAndStillEndsTheThread) {
  bool unwound = false;
  CaptureOutput cap;
  std::thread program(t_ProgramThreadClosure([&] {
    Flag f{&unwound};
    t_QuitProgram(200);
  }));
  program.join();
  EXPECT_TRUE(unwound);
  EXPECT_EQ(cap.lines(), std::vector<std::string>{"t_QuitProgram: Quitting current thread."});
}

TEST(QuitProgram, AThreadStartedElsewhereEndsAllTheSame) {
  bool unwound = false;
  CaptureOutput cap;
  // No closure wraps this body, and an exception leaving it would terminate the whole process.
  std::thread program([&] {
    Flag f{&unwound};
    t_QuitProgram(200);
  });
  program.join();
  EXPECT_TRUE(unwound);
}

/*
 * Captures diagnostic output and checks that lines printed by several threads at once arrive
 * whole, and that raw pieces join without a line end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tools/diag.h"

using namespace tav;

TEST(Diagnostics, LinesFromManyThreadsNeverInterleave) {
  CaptureOutput cap;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) printparts("thread ", t, " line ", i, " end");
    });
  for (auto& th : threads) th.join();
  auto lines = cap.lines();
  // Four threads times 200 lines, counted only after every join.
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.rfind("thread ", 0), 0u) << l;
    EXPECT_EQ(l.substr(l.size() - 4), " end") << l;
  }
}

TEST(Diagnostics, RawOutputKeepsNoLineEnd) {
  CaptureOutput cap;
  printraw("ab");
  printraw("c");
  printstring("d");
  EXPECT_EQ(cap.text(), "abcd\n");
}

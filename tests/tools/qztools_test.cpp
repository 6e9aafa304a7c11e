// Start-up lines, dates completed against a fixed "now", random numbers and
// the beep through its hooks.
#include <gtest/gtest.h>

#include "tools/diag.h"
#include "tools/qztools.h"

using namespace tav;

namespace {
// Today is 15.06.2024, 14:30:45.
class FixedNow : public ::testing::Test {
 protected:
  // The fixed clock is module state shared with the other tests, so TearDown hands it back through
  // resetqztools. The odd minute and second make it visible which parts of a result were filled in
  // from now.
  void SetUp() override { setnowprovider([] { return DateTime{2024, 6, 15, 14, 30, 45}; }); }
  void TearDown() override { resetqztools(); }
};
}  // namespace

TEST(ToolsStart, InitPrintsItsTwoLines) {
  CaptureOutput cap;
  initqztools();
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"initqztools: Start.", "initqztools: End."}));
}

TEST(ToolsStart, ResetRestoresModuleState) {
  // Both variables first get values other than the expected ones, so the checks below fail if the
  // reset leaves either untouched.
  lastrandom = 5;
  debuglevel = 0;
  resetqztools();
  EXPECT_EQ(lastrandom, 0);
  EXPECT_EQ(debuglevel, 1);
  EXPECT_LE(stopwatchstart, absolutemilliseconds());
  // The absolute clock counts from 2001: well past 700 million seconds today.
  EXPECT_GT(absolutetime(), 7e8);
}

TEST(Dates, FormatDateTime) {
  // Day, month and time parts are padded to two digits and the year to at least four: 24 becomes
  // 0024, while 12345 keeps its five digits.
  EXPECT_EQ(formatdatetime(2024, 3, 7, 9, 5, 0), "07.03.2024 09:05:00");
  EXPECT_EQ(formatdatetime(12345, 10, 31, 23, 59, 59), "31.10.12345 23:59:59");
  EXPECT_EQ(formatdatetime(24, 1, 1, 0, 0, 0), "01.01.0024 00:00:00");
}

TEST(Dates, DaysInMonth) {
  struct Row {
    int64_t month, year, want;
  };
  // Century years are leap years only when divisible by 400, hence 28 days for 1900 and 29 for
  // 2000. A month outside 1 to 12 or the year 0 gives 0 instead of a length.
  const std::vector<Row> rows = {{2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28},
                                 {13, 2024, 0}, {0, 2024, 0},  {1, 0, 0},     {4, 2024, 30},
                                 {12, 1, 31}};
  for (const auto& r : rows) EXPECT_EQ(daysinmonth(r.month, r.year), r.want) << r.month << "/" << r.year;
}

TEST(Dates, SplitThreeNumbers) {
  // A missing or unreadable part counts as 0, a fourth number is dropped, and a leading blank and
  // minus sign are accepted.
  EXPECT_EQ(splitthreenumbers("12.3"), (std::array<int64_t, 3>{12, 3, 0}));
  EXPECT_EQ(splitthreenumbers("a.b.c"), (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(splitthreenumbers(" -4.5.6.7"), (std::array<int64_t, 3>{-4, 5, 6}));
  EXPECT_EQ(splitthreenumbers(""), (std::array<int64_t, 3>{0, 0, 0}));
}

TEST_F(FixedNow, CurrentDateTimeUsesTheProvider) {
  EXPECT_EQ(currentdatetime(), "15.06.2024 14:30:45");
}

TEST_F(FixedNow, AlignDateCompletesFromToday) {
  struct Row {
    const char* typed;
    const char* want;
  };
  // A part that is missing, zero or unreadable comes from today: "x.7" takes day 15 and year 2024.
  // A typed year stays as it is, so "1.1.24" means the year 24 and is not padded as formatdatetime
  // would. Dates that don't exist and negative parts give an empty string.
  const std::vector<Row> rows = {
      {"1.2", "01.02.2024"},     {"3", "03.06.2024"},        {"31,4,2024", ""},
      {"29.2.2023", ""},         {"29.2.2024", "29.02.2024"}, {"1.1.24", "01.01.24"},
      {"0.0.0", "15.06.2024"},   {"", "15.06.2024"},         {"-1", ""},
      {"1.13", ""},              {"x.7", "15.07.2024"},      {"31.12.-5", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(aligndate(r.typed), r.want) << r.typed;
}

TEST_F(FixedNow, AlignTimeCompletesFromNow) {
  struct Row {
    const char* typed;
    const char* want;
  };
  // Zero counts as missing here too: "0:15" takes hour 14 from now and gives 14:15:45. Hour 24,
  // minute 60 and second 60 are refused with an empty string, not carried over.
  const std::vector<Row> rows = {
      {"8", "08:30:45"}, {"8:5", "08:05:45"}, {"0:15", "14:15:45"}, {"24", ""},
      {"12:60", ""},     {"12,1,2", "12:01:02"}, {"23.59.59", "23:59:59"}, {"-1", ""},
      {"", "14:30:45"},  {"1:2:60", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(aligntime(r.typed), r.want) << r.typed;
}

TEST(Random, StaysWithinItsBoundAndRepeatsOnZero) {
  for (int k = 0; k < 200; ++k) {
    // The bound itself can be drawn, so 1 allows two results. A bound of 0 draws nothing new and
    // returns the previous number.
    int64_t r = randomnumber(1);
    ASSERT_TRUE(r == 0 || r == 1);
    EXPECT_EQ(randomnumber(0), r);
  }
  for (int k = 0; k < 50; ++k) {
    int64_t r = randomnumber(INT64_MAX);  // n + 1 does not overflow
    EXPECT_GE(r, 0);
  }
  // A negative bound yields 0 and also replaces the remembered number; otherwise the last line
  // would repeat an earlier draw.
  EXPECT_EQ(randomnumber(-7), 0);
  EXPECT_EQ(randomnumber(INT64_MIN), 0);
  EXPECT_EQ(randomnumber(0), 0);
}

TEST(Random, LargeBoundsSpreadOverTheirRange) {
  // Sixty-three random bits: a thousand draws below 2^40 would all be small
  // only with a broken mixing of the samples.
  int64_t largest = 0;
  // About a quarter of the draws fall at or below 2^38, so a thousand of them all doing so is
  // practically impossible.
  for (int k = 0; k < 1000; ++k) largest = std::max(largest, randomnumber(int64_t{1} << 40));
  EXPECT_GT(largest, int64_t{1} << 38);
}

namespace {
// Stands in for the sound system. The hooks hold a pointer to this object and read its flags when
// called, so a test can change them after installing the hooks, but must reset the hooks before
// the object goes away.
struct SoundLog {
  std::vector<std::string> played;
  int beeps = 0;
  bool playing = false;
  bool playable = true;
  SoundHooks hooks() {
    return SoundHooks{
        [this](const std::string& path) {
          // A refused file is not logged; the false result is what sends sysbeep on to the beep
          // hook.
          if (!playable) return false;
          played.push_back(path);
          return true;
        },
        [this] { return playing; }, [this] { ++beeps; }, [] { return std::string("/res"); }};
  }
};
}  // namespace

TEST(Beep, PlaysTheBellUnlessPlayingElseBeeps) {
  SoundLog log;
  setsoundhooks(log.hooks());
  sysbeep();
  EXPECT_EQ(log.played, std::vector<std::string>{"/res/sysbeep.wav"});
  log.playing = true;
  sysbeep();  // already playing: nothing more
  EXPECT_EQ(log.played.size(), 1u);
  EXPECT_EQ(log.beeps, 0);
  log.playing = false;
  log.playable = false;
  sysbeep();  // no sound file: the system beep
  EXPECT_EQ(log.beeps, 1);
  resetqztools();
  sysbeep();  // no hooks: nothing, and no crash
  EXPECT_EQ(log.beeps, 1);
}

TEST(Beep, OnlyABeepHookBeeps) {
  int beeps = 0;
  // With no hook to play a file, sysbeep goes straight to the beep. The lambda refers to a local
  // variable, so the hooks are reset before the test returns.
  setsoundhooks(SoundHooks{nullptr, nullptr, [&] { ++beeps; }, nullptr});
  sysbeep();
  EXPECT_EQ(beeps, 1);
  resetqztools();
}

// Tool-library start-up and module state, the German date and time forms
// ('DD.MM.YYYY HH:MM:SS') with which typed dates and times are completed,
// random numbers, and the system beep. The beep reaches sound through hooks
// that the platform layer sets, since the tool library lies below it.
// Diagnostic lines go through printstring (tools/diag.h); the encoding of the
// last text file read is lastencoding() (tools/hostfiles.h); the prompts of
// the open panel are with the panels (platform/panels.h).
//
//   initqztools();                   // once at launch, before the program thread
//   aligndate("1.2")                 // "01.02.<this year>"
//   randomnumber(6)                  // 0..6
//   setsoundhooks({...});            // the platform wires sysbeep to its sound
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

// Seconds since 1 January 2001, 00:00 UTC (the system's absolute clock).
double absolutetime();
// The same in milliseconds, truncated.
int64_t absolutemilliseconds();

// ---- Module state ----
inline int64_t lastrandom = 0;                        // last result of randomnumber
inline int64_t stopwatchstart = absolutemilliseconds();  // start of a timed load or save, ms
inline int64_t debuglevel = 1;                        // the file system's extra lines at >= 1
// Sets every item above back to its initial value, clears the now provider
// and the sound hooks.
void resetqztools();

// Announces the start of the tool library ("initqztools: Start." and
// "initqztools: End."); the hex tables are constant already.
void initqztools();

// ---- Random numbers ----
// 0..n from the system's random source mixed with the clock; n = 0 repeats
// the last result; a negative n gives 0.
int64_t randomnumber(int64_t n);

// ---- Dates and times ----
struct DateTime {
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Where "now" comes from; an empty function restores the local clock.
using NowProvider = std::function<DateTime()>;
void setnowprovider(NowProvider provider);

std::string formatdatetime(int64_t year, int64_t month, int64_t day, int64_t hour,
                           int64_t minute, int64_t second);
std::string currentdatetime();  // local date and time, 'DD.MM.YYYY HH:MM:SS'
int64_t daysinmonth(int64_t month, int64_t year);  // 0 for no such month
// A typed date or time completed from today ('DD.MM.YYYY', 'HH:MM:SS'), or
// the empty string when it names no valid date or time.
std::string aligndate(std::string_view typed);
std::string aligntime(std::string_view typed);
// The first three parts between dots, read like texttoint; missing parts 0.
std::array<int64_t, 3> splitthreenumbers(std::string_view s);

// ---- The beep ----
struct SoundHooks {
  std::function<bool(const std::string&)> play;  // false when the file cannot play
  std::function<bool()> playing;                 // the sound is playing now
  std::function<void()> beep;                    // the system beep
  std::function<std::string()> resources;        // the resources folder
};
void setsoundhooks(SoundHooks hooks);
// Plays "sysbeep.wav" from the resources folder unless it is playing already;
// without the sound, the system beep. Without hooks it does nothing.
// Callable from any thread.
void sysbeep();

}  // namespace tav

// Start-up, module state, dates, random numbers and the beep of the tool
// library.
#include "tools/qztools.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/text.h"

namespace tav {

namespace {
// Seconds from the Unix epoch to 1 January 2001.
constexpr int64_t kEpoch2001 = 978307200;

// The system clock can be set back, so a later call may return a smaller value.
int64_t absolutenanoseconds() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return static_cast<int64_t>(ns) - kEpoch2001 * 1000000000;
}

// Guards the now provider and the sound hooks. A local static is built on first use, so these
// three accessors also work during the start-up of other globals. The two below return references,
// to be used only while this mutex is held.
std::mutex& statemutex() {
  static std::mutex m;
  return m;
}
NowProvider& nowprovider() {
  static NowProvider p;
  return p;
}
SoundHooks& soundhooks() {
  static SoundHooks h;
  return h;
}

DateTime localnow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form fills the caller's own tm, so several threads can ask for the time at once.
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string twodigits(int64_t v) { return formatnumber(v, '0', 2, false); }

// Works byte by byte, so `from` must be ASCII to leave UTF-8 sequences whole.
std::string replacechars(std::string_view s, std::string_view from, char to) {
  std::string out(s);
  for (char& c : out)
    if (from.find(c) != std::string_view::npos) c = to;
  return out;
}
}  // namespace

double absolutetime() { return static_cast<double>(absolutenanoseconds()) / 1e9; }

int64_t absolutemilliseconds() { return absolutenanoseconds() / 1000000; }

void resetqztools() {
  lastrandom = 0;
  stopwatchstart = absolutemilliseconds();
  debuglevel = 1;
  // The lock covers only the two function objects. The three numbers above are plain globals, so
  // no other thread may be using them during a reset.
  std::lock_guard<std::mutex> lock(statemutex());
  nowprovider() = nullptr;
  soundhooks() = SoundHooks{};
}

void initqztools() {
  printstring("initqztools: Start.");
  printstring("initqztools: End.");
}

// ---- Random numbers ----

int64_t randomnumber(int64_t n) {
  if (n == 0) return lastrandom;
  if (n < 0) {
    // A negative n also clears the remembered result, so a following randomnumber(0) gives 0.
    lastrandom = 0;
    return 0;
  }
  uint64_t x = 0;
  for (int k = 0; k < 8; ++k) {
    uint64_t r = 0, t = 0;
    // A zero factor would make the product zero, so both are drawn again, at most 100 times so
    // that the loop ends in any case.
    for (int tries = 0; tries < 100; ++tries) {
      r = arc4random() & 0xFFFF;
      t = static_cast<uint64_t>(absolutenanoseconds()) & 0xFFFF;
      if (r != 0 && t != 0) break;
    }
    // Takes bits 16 to 23 of the 32-bit product, from its middle, where both factors have a say.
    uint64_t b = ((r * t) >> 16) & 0xFF;
    // Bytes 1-7 fill eight bits each from bit 55 down; the eighth its low seven.
    x |= k < 7 ? b << (55 - 8 * k) : (b & 0x7F);
  }
  // n + 1 is at most 2^63, which an unsigned word holds.
  lastrandom = static_cast<int64_t>(x % (static_cast<uint64_t>(n) + 1));
  return lastrandom;
}

// ---- Dates and times ----

void setnowprovider(NowProvider provider) {
  std::lock_guard<std::mutex> lock(statemutex());
  nowprovider() = std::move(provider);
}

std::string formatdatetime(int64_t year, int64_t month, int64_t day, int64_t hour,
                           int64_t minute, int64_t second) {
  // Day, month and year fill ten characters and the time starts at index 11; aligndate and
  // aligntime cut the text at these places.
  return formatnumber(day, '0', 2, false) + "." + formatnumber(month, '0', 2, false) + "." +
         formatnumber(year, '0', 4, false) + " " + formatnumber(hour, '0', 2, false) + ":" +
         formatnumber(minute, '0', 2, false) + ":" + formatnumber(second, '0', 2, false);
}

std::string currentdatetime() {
  NowProvider provider;
  {
    std::lock_guard<std::mutex> lock(statemutex());
    // The provider is copied under the lock and called after its release, so it may itself call
    // setnowprovider without a deadlock.
    provider = nowprovider();
  }
  DateTime d = provider ? provider() : localnow();
  return formatdatetime(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

int64_t daysinmonth(int64_t month, int64_t year) {
  // The 0 is below any valid day, so aligndate refuses a bad month or year with its one
  // comparison.
  if (month < 1 || month > 12 || year < 1) return 0;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return 31;
}

std::array<int64_t, 3> splitthreenumbers(std::string_view s) {
  // The added dots make all three searches succeed, so `dot` is never npos: "1.2" is read as "1",
  // "2" and an empty part.
  std::string rest = std::string(s) + "...";
  std::array<int64_t, 3> out{};
  std::size_t from = 0;
  for (int k = 0; k < 3; ++k) {
    std::size_t dot = rest.find('.', from);
    out[static_cast<std::size_t>(k)] = texttoint(Text(rest.substr(from, dot - from)));
    from = dot + 1;
  }
  return out;
}

std::string aligndate(std::string_view typed) {
  auto today = splitthreenumbers(currentdatetime().substr(0, 10));
  auto parts = splitthreenumbers(replacechars(typed, ",", '.'));
  int64_t day = parts[0] != 0 ? parts[0] : today[0];
  int64_t month = parts[1] != 0 ? parts[1] : today[1];
  int64_t year = parts[2] != 0 ? parts[2] : today[2];
  // The day is checked against the completed month and year, so a lone "31" is refused in April.
  if (day < 1 || daysinmonth(month, year) < day) return std::string();
  return twodigits(day) + "." + twodigits(month) + "." + inttotext(year).Elements;
}

std::string aligntime(std::string_view typed) {
  // Index 11 skips the date and the space; the colons become dots because splitthreenumbers splits
  // at dots only.
  auto now = splitthreenumbers(replacechars(currentdatetime().substr(11), ":", '.'));
  auto parts = splitthreenumbers(replacechars(typed, ",:", '.'));
  int64_t hour = parts[0] != 0 ? parts[0] : now[0];
  int64_t minute = parts[1] != 0 ? parts[1] : now[1];
  int64_t second = parts[2] != 0 ? parts[2] : now[2];
  if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23)
    return std::string();
  return twodigits(hour) + ":" + twodigits(minute) + ":" + twodigits(second);
}

// ---- The beep ----

void setsoundhooks(SoundHooks hooks) {
  std::lock_guard<std::mutex> lock(statemutex());
  soundhooks() = std::move(hooks);
}

void sysbeep() {
  SoundHooks h;
  {
    std::lock_guard<std::mutex> lock(statemutex());
    // Copied for the same reason as the now provider: the hooks run without the lock and see one
    // consistent set even if another thread replaces them.
    h = soundhooks();
  }
  if (h.play && h.resources) {
    if (h.playing && h.playing()) return;
    std::string folder = h.resources();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    // When play reports failure, control falls through to the plain beep.
    if (h.play(folder + "sysbeep.wav")) return;
  }
  if (h.beep) h.beep();
}

}  // namespace tav

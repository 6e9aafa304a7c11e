// Diagnostics: every "one line on standard output" of the system goes through
// here. Lines are written whole under one mutex so threads never interleave;
// callers compose partial lines first (printparts) and hand over the result.
// Tests replace the sink to capture what the system prints.
//
//   printstring("initqztools: Start.");
//   printparts("t_Htab: Window #", n, " not initialized.");
//   CaptureOutput cap;  ...;  EXPECT_EQ(cap.lines(), ...);
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Receives raw bytes to write; called with the sink mutex held.
using OutputSink = std::function<void(std::string_view)>;

// Writes the string and a line end on standard output (or the active sink).
void printstring(std::string_view line);

// Writes characters without a line end (output redirected to standard output).
void printraw(std::string_view chars);

// Flushes standard output; the application's terminate calls it.
void flushoutput();

// Replaces the sink; an empty function restores standard output.
// Returns the previous sink.
OutputSink setoutputsink(OutputSink sink);

// Sets the receiver of a copy of everything printed, whichever sink takes
// it (the system console window keeps it); called with the sink mutex held,
// so it must print nothing itself. An empty function ends the copy.
// Returns the previous receiver.
OutputSink setoutputcopy(OutputSink copy);

namespace detail {
inline void appendpart(std::string& s, std::string_view v) { s.append(v); }
inline void appendpart(std::string& s, const char* v) { s.append(v); }
inline void appendpart(std::string& s, const std::string& v) { s.append(v); }
inline void appendpart(std::string& s, char v) { s.push_back(v); }
template <typename T>
  requires std::is_integral_v<T>
inline void appendpart(std::string& s, T v) { s.append(std::to_string(v)); }
}  // namespace detail

// Composes one line from its parts (strings and integers) and prints it whole.
template <typename... Parts>
void printparts(const Parts&... parts) {
  std::string line;
  (detail::appendpart(line, parts), ...);
  printstring(line);
}

// Captures everything printed while it lives (tests). Thread-safe.
class CaptureOutput {
 public:
  CaptureOutput();
  ~CaptureOutput();
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;
  std::string text() const;              // everything, raw
  std::vector<std::string> lines() const;  // split at '\n', last partial kept
  void clear();

 private:
  mutable std::mutex mutex_;
  std::string text_;
  OutputSink previous_;
};

}  // namespace tav

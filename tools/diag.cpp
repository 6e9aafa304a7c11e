// The one output sink behind printstring and friends.
#include "tools/diag.h"

#include <cstdio>

namespace tav {

namespace {
// Passes output to the installed sink, or to standard output when there is none, and then to an
// optional copy. One mutex guards both and stays held while they run, so calls from several
// threads do not mix. A sink or copy must therefore not print or exchange sinks itself: std::mutex
// is not recursive. CaptureOutput is a sink that gathers the bytes for its lifetime.
std::mutex& sinkmutex() {
  static std::mutex m;
  return m;
}
OutputSink& activesink() {
  static OutputSink s;
  return s;
}
OutputSink& activecopy() {
  static OutputSink c;
  return c;
}
// Hands the bytes to the sink (or standard output) and to the copy; the
// caller holds the sink mutex.
void emit(std::string_view bytes) {
  if (activesink()) {
    activesink()(bytes);
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }
  if (activecopy()) activecopy()(bytes);
}
}  // namespace

void printstring(std::string_view line) {
  std::string whole;
  // Text and newline go out in a single emit, so no other thread's output can come between them.
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  std::lock_guard<std::mutex> lock(sinkmutex());
  emit(whole);
}

void printraw(std::string_view chars) {
  std::lock_guard<std::mutex> lock(sinkmutex());
  emit(chars);
}

void flushoutput() {
  std::lock_guard<std::mutex> lock(sinkmutex());
  std::fflush(stdout);
}

OutputSink setoutputsink(OutputSink sink) {
  std::lock_guard<std::mutex> lock(sinkmutex());
  OutputSink old = std::move(activesink());
  activesink() = std::move(sink);
  return old;
}

OutputSink setoutputcopy(OutputSink copy) {
  std::lock_guard<std::mutex> lock(sinkmutex());
  OutputSink old = std::move(activecopy());
  activecopy() = std::move(copy);
  return old;
}

CaptureOutput::CaptureOutput() {
  previous_ = setoutputsink([this](std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.append(bytes);
  });
}

// Nested captures must end in reverse order, as each puts back the sink it replaced.
CaptureOutput::~CaptureOutput() { setoutputsink(std::move(previous_)); }

std::string CaptureOutput::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

std::vector<std::string> CaptureOutput::lines() const {
  std::string all = text();
  std::vector<std::string> out;
  std::size_t start = 0;
  // A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives a, an empty line
  // and b.
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(all.substr(start));
      break;
    }
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void CaptureOutput::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

}  // namespace tav

// The virtual printer: buffer, update task, ruler and the text view of window 9.
#include "screen/printer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <utility>

#include "platform/platform.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/text.h"
#include "tools/textcase.h"
#include "tools/threads.h"

namespace tav {

std::mutex p_PrinterMutex;

namespace {

constexpr int kPrinterWindow = 9;
constexpr int kConsoleWindow = 10;
constexpr int64_t kRefreshIntervalMs = 100;
// An idle task sleeps until the buffer changes or p_StopPrinterUpdate; the
// limit is only a safety net.
constexpr int64_t kIdleCheckMs = 30000;

// Refreshes are spaced on a clock that never jumps back with the wall time.
int64_t monotonicms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Set in the update task's thread: its waits for the main thread end when
// the task is stopped, since a main thread that is ending serves no more steps.
thread_local bool inUpdateTask = false;

// Runs step on the main thread and returns once it is done: directly on the
// main thread, otherwise queued there while the caller polls every 1 ms. The
// step owns what it works on, so the update task may stop waiting for it.
void onmainandwait(std::function<void()> step) {
  if (plat_isMainThread()) {
    step();
    return;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  plat_runOnMainAsync([step = std::move(step), done] {
    step();
    done->store(true, std::memory_order_release);
  });
  while (!done->load(std::memory_order_acquire)) {
    if (inUpdateTask && !p_PrinterRunning.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}


}  // namespace

void p_ResetPrinterState() {
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    P_PRINTER_STATE(TAV_STATE_RESET)
  }
  p_StopPrinterUpdate();  // wakes a task that may still wait
}

bool p_PrinterViewExists() { return t_TextViewForNumber(kPrinterWindow); }
bool p_ConsoleViewExists() { return t_TextViewForNumber(kConsoleWindow); }

namespace {
// Wakes the update task. Made once and never destroyed: the task may still
// wait on it while the process exits.
struct PrinterSignal {
  std::mutex lock;
  std::condition_variable changed;
};
PrinterSignal& printerSignal() {
  static PrinterSignal* signal = new PrinterSignal;
  return *signal;
}
}  // namespace

void p_PrinterChanged() {
  p_PrinterModified.store(true, std::memory_order_release);
  PrinterSignal& s = printerSignal();
  { std::lock_guard<std::mutex> lock(s.lock); }
  s.changed.notify_all();
}

void p_StopPrinterUpdate() {
  p_PrinterRunning = false;
  PrinterSignal& s = printerSignal();
  { std::lock_guard<std::mutex> lock(s.lock); }
  s.changed.notify_all();
}

void p_PrinterAppend(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    p_PrinterBuffer.Elements.append(bytes);
    // Marked under the lock too: whoever holds it sees new bytes as unshown.
    p_PrinterModified.store(true, std::memory_order_release);
  }
  p_PrinterChanged();
}

void p_PrinterAppend(const Text& bytes) { p_PrinterAppend(std::string_view(bytes.Elements)); }

void p_ClearPrinterBuffer() {
  std::lock_guard<std::mutex> lock(p_PrinterMutex);
  p_PrinterBuffer.Elements.clear();
}

void p_ClearConsoleBuffer() {
  std::lock_guard<std::mutex> lock(p_PrinterMutex);
  p_ConsoleDropped += t_ConsoleBuffer.Elements.size();
  t_ConsoleBuffer.Elements.clear();
  p_ConsoleShownFrom = p_ConsoleShownTo = p_ConsoleDropped;
  p_ConsoleModified = false;
}

void p_ConsoleAppend(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    std::string& b = t_ConsoleBuffer.Elements;
    if (isvalidutf8(bytes)) {
      b.append(bytes);
    } else {
      for (std::size_t i = 0; i < bytes.size();) utf8append(b, utf8decode(bytes, i));
    }
    if (b.size() > p_ConsoleLimit) {
      // The oldest lines go, up to a line end, so the rest starts whole.
      std::size_t cut = b.size() - p_ConsoleLimit * 3 / 4;
      const std::size_t lineEnd = b.find('\n', cut);
      if (lineEnd != std::string::npos) {
        cut = lineEnd + 1;
      } else {
        while (cut < b.size() && (static_cast<uint8_t>(b[cut]) & 0xC0) == 0x80) ++cut;
      }
      b.erase(0, cut);
      p_ConsoleDropped += cut;
    }
  }
  p_ConsoleModified.store(true, std::memory_order_release);
  PrinterSignal& s = printerSignal();
  { std::lock_guard<std::mutex> lock(s.lock); }
  s.changed.notify_all();
}

void p_StartConsoleCopy() {
  static std::once_flag once;
  std::call_once(once, [] { setoutputcopy([](std::string_view bytes) { p_ConsoleAppend(bytes); }); });
}

void p_RefreshConsoleView() {
  p_ConsoleModified.store(false, std::memory_order_release);
  if (!p_ConsoleViewExists()) return;
  std::string text;
  bool whole = false;
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    const std::string& b = t_ConsoleBuffer.Elements;
    const uint64_t end = p_ConsoleDropped + b.size();
    if (p_ConsoleShownFrom == p_ConsoleDropped && p_ConsoleShownTo <= end) {
      text = b.substr(static_cast<std::size_t>(p_ConsoleShownTo - p_ConsoleDropped));
    } else {
      // The front the view shows was dropped: it gets the buffer anew.
      whole = true;
      text = b;
      p_ConsoleShownFrom = p_ConsoleDropped;
    }
    p_ConsoleShownTo = end;
  }
  PlatformBackend* backend = platform_backend();
  if (whole) {
    backend->textViewSetText(kConsoleWindow, text);
  } else if (!text.empty()) {
    backend->textViewAppend(kConsoleWindow, text);
  } else {
    return;
  }
  backend->textViewSetNeedsDisplay(kConsoleWindow);
}

void p_RefreshPrinterView() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    p_PrinterModified.store(false, std::memory_order_release);
    text = textstring(p_PrinterBuffer);
  }
  p_SetPrinter(std::move(text));
}

Text p_PrinterBufferCopy() {
  std::lock_guard<std::mutex> lock(p_PrinterMutex);
  return p_PrinterBuffer;
}

void p_SetRuler(const std::string& text) {
  if (!p_PrinterViewExists()) {
    printstring("p_SetRuler: Virtual printer window is nil, resource undefined.");
    return;
  }
  onmainandwait([text] { platform_backend()->rulerSetText(kPrinterWindow, text); });
}

void p_SetPrinter(const std::string& text) {
  if (!p_PrinterViewExists()) {
    printstring("p_SetPrinter: Virtual printer window is nil, resource undefined.");
    return;
  }
  p_SetPrinter(std::string(text));
}

void p_SetPrinter(std::string&& text) {
  if (!p_PrinterViewExists()) {
    printstring("p_SetPrinter: Virtual printer window is nil, resource undefined.");
    return;
  }
  // A report of many megabytes goes to the main thread once, not as copies
  // in the step and its wrapper; the step may outlive a wait given up.
  // The step runs once, so the view may take the text over.
  auto shared = std::make_shared<std::string>(std::move(text));
  onmainandwait([shared] {
    platform_backend()->textViewTakeText(kPrinterWindow, std::move(*shared));
    platform_backend()->textViewSetNeedsDisplay(kPrinterWindow);
  });
}

std::string p_GetPrinter() {
  if (!p_PrinterViewExists()) {
    printstring("p_GetPrinter: Virtual printer window is nil, resource undefined.");
    return "";
  }
  std::string text;
  onmainandwait([&text] { text = platform_backend()->textViewText(kPrinterWindow); });
  return text;
}

void p_AppendPrinter(std::string&& text) {
  if (!p_PrinterViewExists()) {
    printstring("p_GetPrinter: Virtual printer window is nil, resource undefined.");
    printstring("p_SetPrinter: Virtual printer window is nil, resource undefined.");
    return;
  }
  auto shared = std::make_shared<std::string>(std::move(text));
  onmainandwait([shared] {
    PlatformBackend* backend = platform_backend();
    backend->textViewJoinText(kPrinterWindow, std::move(*shared));
    backend->textViewSetNeedsDisplay(kPrinterWindow);
  });
}

std::size_t p_PrinterSize() {
  if (!p_PrinterViewExists()) return 0;
  std::size_t size = 0;
  onmainandwait([&size] { size = platform_backend()->textViewTextSize(kPrinterWindow); });
  return size;
}

void p_ShowPrinterLine(int64_t line) {
  if (!p_PrinterViewExists()) {
    printstring("p_ShowPrinterLine: Virtual printer window is nil, resource undefined.");
    return;
  }
  t_WindowFront(kPrinterWindow);
  onmainandwait([line] { platform_backend()->textViewShowLine(kPrinterWindow, line); });
}

int64_t p_PrinterLineAt(const std::string& text, std::size_t offset) {
  int64_t line = 1;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++line;
  return line;
}

void p_InitPrinter() {
  if (!p_PrinterViewExists()) {
    printstring("p_InitPrinter: Virtual printer window is nil, resource undefined.");
    return;
  }
  onmainandwait([] {
    PlatformBackend* b = platform_backend();
    b->rulerSetText(kPrinterWindow, rulerstring(160, false, true));
    // Plain text (no substitutions or detectors) in the fixed-pitch face
    // that Linux desktops carry.
    b->textViewSetFont(kPrinterWindow, "DejaVu Sans Mono", 12);
    b->textViewSetText(kPrinterWindow, "");
    b->textViewSetNeedsDisplay(kPrinterWindow);
    p_ClearPrinterBuffer();
  });
  p_StartPrinterUpdate();
}

bool p_StartPrinterUpdate() {
  bool expected = false;
  if (!p_PrinterRunning.compare_exchange_strong(expected, true)) return false;
  // The start returns once the task's start line is out: a caller that
  // captures output then never finds that line among its own later lines.
  auto started = std::make_shared<std::latch>(1);
  if (startbackgroundprocess([started] { p_PrinterAutoUpdateProcess(started.get()); }, p_StopPrinterUpdate) == 0) {
    p_PrinterRunning = false;
    return false;
  }
  started->wait();
  return true;
}

void p_PrinterAutoUpdateProcess(std::latch* started) {
  int64_t number = threadnumber();
  inUpdateTask = true;
  printparts("p_PrinterAutoUpdateProcess: Start as thread #", number);
  if (started) started->count_down();
  if (number > 2) setthreadname("p_PrinterAutoUpdate");
  // p_PrinterRunning was set when the start was decided; setting it again
  // here would undo a stop that came before the task began.
  while (p_PrinterRunning.load()) {
    const auto modified = [] {
      return p_PrinterModified.load(std::memory_order_acquire) || p_ConsoleModified.load(std::memory_order_acquire);
    };
    if (!modified()) {
      // Asleep until a buffer changes or the task is stopped.
      PrinterSignal& s = printerSignal();
      std::unique_lock<std::mutex> lock(s.lock);
      s.changed.wait_for(lock, std::chrono::milliseconds(kIdleCheckMs),
                         [&modified] { return modified() || !p_PrinterRunning.load(); });
      continue;
    }
    const int64_t since = monotonicms() - p_PrinterLastUpdate.load();
    if (since <= kRefreshIntervalMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kRefreshIntervalMs + 1 - since));
      continue;
    }
    // The mark, the copy and the view's new text are one step on the main
    // thread, so a reader of the printer there (GetSlot#1) never finds the
    // mark cleared while the view still lacks the bytes.
    if (p_PrinterModified.load(std::memory_order_acquire)) onmainandwait([] { p_RefreshPrinterView(); });
    // On the main thread, where the menu's clearing of the console runs too.
    if (p_ConsoleModified.load(std::memory_order_acquire)) onmainandwait([] { p_RefreshConsoleView(); });
    p_PrinterLastUpdate = monotonicms();
  }
  // The flag is already clear here; clearing it again could stop a task
  // started in the meantime.
  printstring("p_PrinterAutoUpdateProcess: End.");
}

}  // namespace tav

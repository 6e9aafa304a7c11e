// Backend selection, main-thread execution and the folders of the system.
#include "platform/platform.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "platform/headless/headless.h"
#include "tools/hostpaths.h"

namespace tav {

namespace {
// Held by both places that change g_backend, so the holder and the pointer published beside it
// change together.
std::mutex g_backendmutex;
// The active backend. Its holder is never destroyed: background tasks may
// still reach the platform while the process exits.
std::unique_ptr<PlatformBackend>& g_backend = *new std::unique_ptr<PlatformBackend>;
std::atomic<PlatformBackend*> g_backendptr{nullptr};  // lock-free read of it
}  // namespace

// The assignment destroys the previous backend, so a pointer fetched earlier from platform_backend
// must not be used after a switch. Passing null makes the next platform_backend call build a
// headless one.
void platform_setbackend(std::unique_ptr<PlatformBackend> backend) {
  std::lock_guard<std::mutex> lock(g_backendmutex);
  g_backend = std::move(backend);
  g_backendptr.store(g_backend.get(), std::memory_order_release);
}

PlatformBackend* platform_backend() {
  // Acquire pairs with the release stores: a thread that sees the pointer also sees the finished
  // object behind it.
  PlatformBackend* b = g_backendptr.load(std::memory_order_acquire);
  if (b) return b;
  std::lock_guard<std::mutex> lock(g_backendmutex);
  // Checked again under the lock, since another thread may have installed a backend after the load
  // above found none.
  if (!g_backend) {
    g_backend = std::make_unique<HeadlessBackend>();
    g_backendptr.store(g_backend.get(), std::memory_order_release);
  }
  return g_backend.get();
}

PlatformInputHandlers& platform_handlers() {
  static PlatformInputHandlers handlers;
  return handlers;
}

bool plat_isMainThread() { return platform_backend()->isMainThread(); }

void plat_runOnMainSync(const std::function<void()>& step) {
  // Fetched once, so the thread check and the hand-over go to the same backend.
  PlatformBackend* b = platform_backend();
  if (b->isMainThread()) {
    step();
  } else {
    b->runOnMainSync(step);
  }
}

// There is no inline shortcut as in the synchronous call: even on the main thread the step goes to
// the backend, which decides when it runs.
void plat_runOnMainAsync(std::function<void()> step) {
  platform_backend()->runOnMainAsync(std::move(step));
}

std::string plat_executableDir() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero; the byte held back leaves room for it at buf[n].
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::filesystem::current_path().string() + "/";
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string() + "/";
}

std::string plat_resourcesDir() {
  namespace fs = std::filesystem;
  // With an error code, is_directory answers false on failure instead of throwing.
  std::error_code ec;
  fs::path beside = fs::path(plat_executableDir()) / "resources";
  if (fs::is_directory(beside, ec)) return beside.string() + "/";
  // The folder ends in "/", so the first parent_path only drops that slash: /usr/bin/ becomes
  // /usr/bin, then /usr, giving /usr/share/tavolia.
  fs::path shared = fs::path(plat_executableDir()).parent_path().parent_path() / "share" / "tavolia";
  if (fs::is_directory(shared, ec)) return shared.string() + "/";
#ifdef TAVOLIA_SOURCE_RESOURCES
  return std::string(TAVOLIA_SOURCE_RESOURCES) + "/";
#else
  return beside.string() + "/";
#endif
}

// The folders live in the tool library; these forward to it.
std::string plat_homeDir() { return homefolder(); }

std::string plat_preferencesDir() { return preferencesfolder(); }

std::string plat_userDir(const std::string& xdgKey) { return userfolder(xdgKey); }

bool plat_playSound(const std::string& path) { return platform_backend()->playSound(path); }
bool plat_soundPlaying() { return platform_backend()->soundPlaying(); }
void plat_beep() { platform_backend()->beep(); }

PlatformMenuItem plat_menuItem(std::string title, int64_t tag, std::string key,
                               uint64_t keyModifiers) {
  PlatformMenuItem m;
  m.title = std::move(title);
  m.tag = tag;
  m.keyEquivalent = std::move(key);
  // The declared default is kModCommand, so without this test an item with no key would still
  // carry a modifier.
  if (!m.keyEquivalent.empty()) m.keyModifiers = keyModifiers;
  return m;
}

PlatformMenuItem plat_menuSeparator() {
  PlatformMenuItem m;
  m.separator = true;
  return m;
}

// With an empty list the result is an ordinary item with tag 0, as only a filled one marks a
// submenu.
PlatformMenuItem plat_submenu(std::string title, std::vector<PlatformMenuItem> items) {
  PlatformMenuItem m;
  m.title = std::move(title);
  m.items = std::move(items);
  return m;
}

}  // namespace tav

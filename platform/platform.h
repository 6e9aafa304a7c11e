// The platform layer: everything the toolkit needs of a desktop, in the
// system's own terms (window numbers 0-12, points with y upward from the
// bottom-left corner, modifier bits in the system's positions).
//
// The toolkit keeps all behaviour; a backend only carries requests to the
// toolkit of the desktop and input back. Two backends exist: `headless`
// (in memory, driven by tests) and `qt` (the desktop application).
//
//   platform_setbackend(std::make_unique<HeadlessBackend>());
//   plat_runOnMainSync([] { plat_windowShow(0); });
//
// Window numbers: 0-7 the emulated windows with their drawing views,
// 8 pasteboard, 9 virtual printer, 10 system console (text views with a
// ruler for 9 and 10), 11 preferences, 12 main window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tav {

constexpr int kPlatformWindowCount = 13;
constexpr uint8_t kNoWindow = 255;

// Modifier flags, in the bit positions the system's events keep.
enum PlatformModifier : uint64_t {
  kModCapsLock = 1ull << 16,
  kModShift = 1ull << 17,
  kModControl = 1ull << 18,
  kModOption = 1ull << 19,   // AltGr on Linux
  kModCommand = 1ull << 20,  // Alt on Linux
  kModNumericPad = 1ull << 21,
  kModHelp = 1ull << 22,
  kModFunction = 1ull << 23,
};

struct PlatformRect {  // y counts upward from the bottom of the screen
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PlatformRect&) const = default;
};

// One key-down as the toolkit reads it.
struct PlatformKeyEvent {
  uint16_t keyCode = 0;         // the keyboard's position code, layout independent
  std::string characters;       // UTF-8, what the key produced with modifiers
  std::string charactersIgnoringModifiers;
  uint64_t modifierFlags = 0;   // PlatformModifier bits
  bool isRepeat = false;
};

// One mouse-down in a window.
struct PlatformMouseEvent {
  double x = 0, y = 0;            // in the window, y upward from its bottom-left
  uint64_t pressedButtons = 0;    // bit 0 left, bit 1 right
  uint64_t modifierFlags = 0;
};

// An image of 32-bit pixels 0xAARRGGBB, row 0 at the top.
// Leaves new elements of trivial types uninitialised: an image's maker
// writes every pixel, so clearing the buffer first would only cost time.
template <typename T>
struct PlatformUninitialisedAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = PlatformUninitialisedAllocator<U>;
  };
  PlatformUninitialisedAllocator() = default;
  template <typename U>
  PlatformUninitialisedAllocator(const PlatformUninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct PlatformImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t, PlatformUninitialisedAllocator<uint32_t>> pixels;
};

// One item of the main menu, as a tree.
struct PlatformMenuItem {
  std::string title;
  std::string keyEquivalent;  // "" for none
  uint64_t keyModifiers = 0;  // PlatformModifier bits for the key equivalent
  int64_t tag = 0;
  bool separator = false;
  bool enabled = true;
  std::vector<PlatformMenuItem> items;  // a submenu when not empty
};

// Builders of menu models. The key equivalent takes the modifiers only when
// there is a key.
PlatformMenuItem plat_menuItem(std::string title, int64_t tag, std::string key = "",
                               uint64_t keyModifiers = kModCommand);
PlatformMenuItem plat_menuSeparator();
PlatformMenuItem plat_submenu(std::string title, std::vector<PlatformMenuItem> items);

struct PlatformPanelRequest {
  bool save = false;           // save panel, else open panel
  std::string prompt;          // button title
  std::string message;
  std::string directory;       // starting folder, "" for the default
  std::string fileName;        // proposed name (save)
  std::vector<std::string> fileTypes;  // extensions without dot; empty = all
  bool chooseFiles = true;
  bool chooseDirectories = false;
  std::string title;           // the panel's window title
  std::string nameFieldLabel;  // label of the save panel's name field
  bool allowOtherFileTypes = false;  // save: names with other extensions pass
};

// Where the backend delivers input: set by the toolkit at start-up.
// All are called on the main thread.
struct PlatformInputHandlers {
  std::function<void(int window, const PlatformKeyEvent&)> key;
  std::function<void(int window, const PlatformMouseEvent&)> mouse;
  // The user chose a main-menu item: path of titles from the top menu.
  std::function<void(const std::vector<std::string>& titlePath, int64_t tag)> menu;
  std::function<void(const std::string& path)> openFile;
  std::function<bool(int window)> closeBox;  // true: the window may close
  std::function<void(int window)> resized;
  std::function<void()> willFinishLaunching;
  std::function<void()> didFinishLaunching;
  std::function<void()> willTerminate;
  // The desktop asks to quit (its quit command, the tray, the end of the
  // session); empty: the backend quits at once.
  std::function<void()> quit;
  // A view asks for its picture (windows 0-7); may be empty.
  std::function<std::optional<PlatformImage>(int window)> viewImage;
  // Key-up and button-up in a view of windows 0-7, and a change of the
  // modifier keys alone (PlatformModifier bits).
  std::function<void(int window, const PlatformKeyEvent&)> keyUp;
  std::function<void(int window, const PlatformMouseEvent&)> mouseUp;
  std::function<void(int window, uint64_t modifierFlags)> flagsChanged;
};

// The backend interface. Calls that touch the desktop are made on the main
// thread only (the toolkit routes them through plat_runOnMainSync).
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  // Application
  virtual int run(int argc, char** argv) = 0;  // the event loop; returns at quit
  virtual void quit() = 0;
  // The program shows its question before a quit (true) or has put it away
  // (false): a backend that turns signals into quit requests lets a signal
  // end the process at once while the question shows. Any thread.
  virtual void quitQuestion(bool) {}
  virtual bool isMainThread() const = 0;
  virtual void runOnMainSync(const std::function<void()>& step) = 0;
  virtual void runOnMainAsync(std::function<void()> step) = 0;  // FIFO

  // Windows 0-12
  virtual bool windowExists(int window) const = 0;
  virtual void windowShow(int window) = 0;
  virtual void windowHide(int window) = 0;
  virtual bool windowVisible(int window) const = 0;
  virtual void windowFront(int window) = 0;
  virtual void windowCenter(int window) = 0;
  virtual void windowSetTitle(int window, const std::string& title) = 0;
  virtual std::string windowTitle(int window) const = 0;
  virtual void windowSetTitleBar(int window, bool shown) = 0;
  virtual PlatformRect windowFrame(int window) const = 0;          // outer frame
  virtual void windowSetFrame(int window, const PlatformRect& frame) = 0;
  virtual PlatformRect windowContentRect(int window) const = 0;    // content area
  virtual void windowSetContentSize(int window, double width, double height) = 0;
  virtual void windowSetBorderColor(int window, uint32_t argb) = 0;
  virtual int mainWindow() const = 0;   // the number of the key window, or kNoWindow

  // Views of windows 0-7
  virtual void viewSetImage(int window, const PlatformImage& image) = 0;
  virtual void viewRedisplay(int window) = 0;  // draws now, before returning
  virtual PlatformRect viewFrame(int window) const = 0;
  // Whether window 0-7 holds its drawing view (a missing one makes the
  // toolkit refuse the window).
  virtual bool viewExists(int window) const { return window >= 0 && window < 8 && windowExists(window); }
  // Places the view inside its window's content area (y upward from the bottom).
  virtual void viewSetFrame(int, const PlatformRect&) {}
  // Marks the view for redisplay in the next pass of the main loop.
  virtual void viewSetNeedsDisplay(int window) { viewRedisplay(window); }

  // Text views of windows 8-10 and the rulers of 9 and 10
  virtual void textViewSetText(int window, const std::string& utf8) = 0;
  // The same, the text handed over: a backend that keeps the text as it
  // comes takes it without a copy (a report of many megabytes).
  virtual void textViewTakeText(int window, std::string&& utf8) { textViewSetText(window, utf8); }
  virtual void textViewAppend(int window, const std::string& utf8) = 0;
  // The view's text followed by utf8 becomes its whole text, as
  // textViewTakeText would set it (the place the reader keeps included); a
  // backend that keeps the text as it comes appends in place instead of
  // copying a report of many megabytes that the printer already holds.
  virtual void textViewJoinText(int window, std::string&& utf8) {
    std::string all = textViewText(window);
    if (all.empty()) all = std::move(utf8);
    else all += utf8;
    std::string().swap(utf8);  // gone before the view takes the whole
    textViewTakeText(window, std::move(all));
  }
  virtual std::string textViewText(int window) const = 0;
  // Bytes of the view's text, without a copy where the backend can.
  virtual std::size_t textViewTextSize(int window) const { return textViewText(window).size(); }
  virtual void textViewScrollToEnd(int window) = 0;
  // Scrolls so that line `line` (from 1; CR, LF and CR LF end lines) is the
  // top one shown, as far as the text reaches.
  virtual void textViewShowLine(int /*window*/, int64_t /*line*/) {}
  virtual void rulerSetText(int window, const std::string& utf8) = 0;
  virtual PlatformRect scrollViewFrame(int window) const = 0;
  virtual void scrollViewSetFrame(int window, const PlatformRect& frame) = 0;
  virtual PlatformRect rulerFrame(int window) const = 0;
  virtual void rulerSetFrame(int window, const PlatformRect& frame) = 0;
  // Whether window 8-10 holds its text view.
  virtual bool textViewExists(int window) const { return window >= 8 && window <= 10 && windowExists(window); }
  virtual void textViewSetNeedsDisplay(int) {}
  // Plain text (no smart quotes, dashes, links or replacements) in this font.
  virtual void textViewSetFont(int, const std::string& /*family*/, double /*points*/) {}

  // Clipboard
  virtual std::string clipboardText() const = 0;
  virtual void clipboardSetText(const std::string& utf8) = 0;
  virtual void clipboardSetImage(const PlatformImage& image) = 0;

  // Sound
  virtual bool playSound(const std::string& path) = 0;  // false when not playable
  virtual bool soundPlaying() const = 0;
  virtual void beep() = 0;

  // Main menu
  virtual void menuSet(const std::vector<PlatformMenuItem>& menus) = 0;
  virtual std::vector<PlatformMenuItem> menuGet() const = 0;

  // Panels: the chosen path, or nothing when cancelled
  virtual std::optional<std::string> runPanel(const PlatformPanelRequest& request) = 0;

  // Documents: forget the recent-documents list after a hand-over
  virtual void clearRecentDocuments() = 0;

  // Screen and folders
  virtual PlatformRect screenFrame() const = 0;
  virtual PlatformRect screenVisibleFrame() const = 0;
};

// The active backend; set once at start-up (tests set a fresh headless one).
void platform_setbackend(std::unique_ptr<PlatformBackend> backend);
PlatformBackend* platform_backend();  // never null: a headless one on first use

// Input handlers set by the toolkit and read by backends.
PlatformInputHandlers& platform_handlers();

// Main-thread execution: inline when already on the main thread.
bool plat_isMainThread();
void plat_runOnMainSync(const std::function<void()>& step);
void plat_runOnMainAsync(std::function<void()> step);

// Folders (no desktop needed).
std::string plat_executableDir();
std::string plat_resourcesDir();   // <exe dir>/resources/, else <prefix>/share/tavolia/
std::string plat_homeDir();
std::string plat_preferencesDir();  // ~/.config/Tavolia/
// XDG user folder by key ("DESKTOP", "DOCUMENTS", "DOWNLOAD", ...); home when unknown.
std::string plat_userDir(const std::string& xdgKey);

// Bell and beep: play a sound file when possible, else the system beep.
bool plat_playSound(const std::string& path);
bool plat_soundPlaying();
void plat_beep();

}  // namespace tav

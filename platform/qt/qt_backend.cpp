// The Qt 6 backend: application, main-thread queue, windows, clipboard,
// menus, panels and screens. See qt_backend.h.
#include "platform/qt/qt_backend.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <cerrno>
#include <cmath>
#include <csignal>
#include <mutex>
#include <type_traits>

#include "platform/qt/qt_app.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_single.h"
#include "platform/qt/qt_windows.h"
#include "tools/diag.h"

namespace tav {

namespace {

// SIGTERM and SIGHUP (a desktop without a session manager that lets
// programs ask, `systemctl --user stop`, a closed terminal) end the program
// as its quit does, asking about unsaved work first. The handler only
// passes the signal through a pipe to the event loop. While the program's
// question before the quit shows, both signals have their default: a
// second one ends the process at once. A quit that is called off or cannot
// complete puts the handler back, so the next signal asks again.
int g_signalPipe[2] = {-1, -1};
std::mutex g_signalLock;      // guards the pipe's set-up and end against the question's switches
bool g_signalsArmed = false;  // the pipe is open and the handler may be installed

void setQuitSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

void onQuitSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  if (::write(g_signalPipe[1], &byte, 1) < 0) {
    // A full pipe holds a quit already.
  }
  errno = saved;
}

// Alt is the system's Command key: pressing it alone must not put the focus
// into the menu bar, or the next keys would go to the menus.
class TavoliaStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

bool validWindow(int window) { return window >= 0 && window < kPlatformWindowCount; }

int primaryHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

// Qt counts y downward from the top of the primary screen, the system upward
// from its bottom.
PlatformRect fromQt(const QRect& r) {
  return {static_cast<double>(r.x()), static_cast<double>(primaryHeight() - r.y() - r.height()),
          static_cast<double>(r.width()), static_cast<double>(r.height())};
}

QRect toQt(const PlatformRect& r) {
  int w = std::max(0, static_cast<int>(std::lround(r.width)));
  int h = std::max(0, static_cast<int>(std::lround(r.height)));
  int x = static_cast<int>(std::lround(r.x));
  int y = primaryHeight() - static_cast<int>(std::lround(r.y)) - h;
  return QRect(x, y, w, h);
}

// The files named on the command line, absolute; QApplication has taken its
// own options out of the arguments. Each name is kept as it is written: on
// Linux a composed and a decomposed "é" are two names, maybe two files.
QStringList commandLineFiles(int argc, char** argv) {
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || argv[i][0] == '-' || argv[i][0] == 0) continue;
    files << QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath();
  }
  return files;
}

QIcon applicationIcon() {
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x1f, 0x3a, 0x68));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  p.setBrush(QColor(0xf2, 0xc1, 0x4e));
  p.drawRect(QRectF(14, 14, 36, 8));
  p.drawRect(QRectF(28, 14, 8, 38));
  p.setBrush(QColor(0xf2, 0xf2, 0xf2));
  p.drawRect(QRectF(40, 44, 10, 8));  // the cursor
  return QIcon(pm);
}

struct InitialWindow {
  const char* title;
  int x, y, width, height;  // content area, Qt coordinates
};

constexpr InitialWindow kInitialWindows[kPlatformWindowCount] = {
    {"Fenster 0", 40, 40, 640, 400},        {"Fenster 1", 70, 70, 640, 400},
    {"Fenster 2", 100, 100, 640, 400},      {"Fenster 3", 130, 130, 640, 400},
    {"Fenster 4", 160, 160, 640, 400},      {"Fenster 5", 190, 190, 640, 400},
    {"Fenster 6", 220, 220, 640, 400},      {"Fenster 7", 250, 250, 640, 400},
    {"Zwischenablage", 120, 120, 640, 420}, {"Drucker", 80, 60, 1100, 640},
    {"Konsole", 100, 80, 1100, 640},        {"Einstellungen", 200, 160, 480, 320},
    {"Tavolia", 160, 120, 520, 340},
};

}  // namespace

QtBackend::QtBackend() : mainId_(std::this_thread::get_id()) {}

QtBackend::~QtBackend() {
  delete trayWatch_;
  removeTrayIcon();
  singleCopy_.reset();
  for (TopWindow*& w : windows_) {
    delete w;
    w = nullptr;
  }
  delete wakeNotifier_;
  if (wakeFd_ >= 0) ::close(wakeFd_);
  delete app_;
}

TopWindow* QtBackend::topWindow(int window) const {
  return validWindow(window) ? windows_[window] : nullptr;
}

bool QtBackend::started() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return state_ == LoopState::running;
}

template <typename F>
auto QtBackend::onMain(F f) const -> decltype(f()) {
  using R = decltype(f());
  if (isMainThread()) return f();
  auto* self = const_cast<QtBackend*>(this);
  if constexpr (std::is_void_v<R>) {
    self->runOnMainSync([&] { f(); });
  } else {
    R result{};
    self->runOnMainSync([&] { result = f(); });
    return result;
  }
}

// --- application and main thread ---

int QtBackend::run(int argc, char** argv) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainId_ = std::this_thread::get_id();
  }
  argStore_.assign(argv, argv + argc);
  if (argStore_.empty()) argStore_.push_back("tavolia");
  argv_.clear();
  for (std::string& a : argStore_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(argStore_.size());

  app_ = new QApplication(argc_, argv_.data());
  qt_closeDisplayProbe();  // Qt holds its own connection now
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("Tavolia");
  QGuiApplication::setDesktopFileName("tavolia");
  QApplication::setStyle(new TavoliaStyle);
  // The desktop's own texts (file dialogs, context menus of the text views)
  // in German, like the rest of the interface, where the translation is
  // installed.
  auto* german = new QTranslator(app_);
  if (german->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(german);
  QApplication::setWindowIcon(applicationIcon());
  // One running copy per user and display: a later start hands its files
  // over and ends here, before anything of its own has started.
  singleCopy_ = std::make_unique<SingleCopy>(qt_singleCopyPath(QGuiApplication::platformName()));
  SingleCopy::Claim claim =
      singleCopy_->claim(commandLineFiles(argc_, argv_.data()), [this](const QStringList& files) {
        for (const QString& f : files)
          if (auto& open = platform_handlers().openFile) open(f.toStdString());
        showWindowZero();
      });
  if (claim != SingleCopy::Claim::running) {
    if (claim == SingleCopy::Claim::noAnswer)
      printstring("Tavolia: the running copy on this display does not answer.");
    singleCopy_.reset();
    delete app_;
    app_ = nullptr;
    return claim == SingleCopy::Claim::handedOver ? 0 : 1;
  }
  // The queue's wake-up is a counter of the kernel's that the loop watches:
  // nothing but the count passes between the threads outside the queue's
  // own lock.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read);
  QObject::connect(wakeNotifier_, &QSocketNotifier::activated, wakeNotifier_, [this] {
    uint64_t count = 0;
    if (::read(wakeFd_, &count, sizeof count) < 0) count = 0;
    drainQueue();
  });
  if (::pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) == 0) {
    signalNotifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(signalNotifier_, &QSocketNotifier::activated, signalNotifier_, [this] {
      char byte = 0;
      while (::read(g_signalPipe[0], &byte, 1) > 0) {
      }
      requestQuit();
    });
    std::lock_guard<std::mutex> lock(g_signalLock);
    g_signalsArmed = true;
    setQuitSignals(onQuitSignal);
  }
  createWindows();
  watchTray();
#if QT_CONFIG(sessionmanager)
  // The end of the desktop session is a quit like the others: the program
  // asks about unsaved work first. Where the session lets it ask, the end of
  // the session is called off; the answer then ends the program, and with it
  // the process.
  QObject::connect(app_, &QGuiApplication::commitDataRequest, app_, [this](QSessionManager& manager) {
    requestQuit();
    if (platform_handlers().quit && manager.allowsInteraction()) {
      manager.cancel();
      manager.release();
    }
  });
#endif
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    state_ = LoopState::running;
    // Steps queued before the application existed run first.
    if (!queue_.empty()) wake();
  }

  PlatformInputHandlers& h = platform_handlers();
  if (h.willFinishLaunching) h.willFinishLaunching();
  if (h.didFinishLaunching) h.didFinishLaunching();
  // Files named on the command line arrive as the desktop hands documents
  // over: once the loop runs, after launching.
  runOnMainAsync([this] { openCommandLineFiles(); });

  int rc = app_->exec();

  std::deque<std::function<void()>> rest;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    state_ = LoopState::ended;
    rest.swap(queue_);
  }
  // Steps queued before the end still run, so no caller waits for ever.
  for (auto& step : rest) step();
  // Only now, with no thread left waiting for the main thread, does the
  // termination wait for the background tasks.
  if (h.willTerminate) h.willTerminate();
  delete trayWatch_;
  trayWatch_ = nullptr;
  removeTrayIcon();
  singleCopy_.reset();
  for (TopWindow*& w : windows_) {
    delete w;
    w = nullptr;
  }
  if (signalNotifier_) {
    {
      std::lock_guard<std::mutex> lock(g_signalLock);
      g_signalsArmed = false;
      setQuitSignals(SIG_DFL);
    }
    delete signalNotifier_;
    signalNotifier_ = nullptr;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
  }
  delete wakeNotifier_;
  wakeNotifier_ = nullptr;
  ::close(wakeFd_);
  wakeFd_ = -1;
  delete app_;
  app_ = nullptr;
  return rc;
}

void QtBackend::openCommandLineFiles() {
  for (const QString& path : commandLineFiles(argc_, argv_.data()))
    if (auto& h = platform_handlers().openFile) h(path.toStdString());
}

void QtBackend::showWindowZero() {
  // Through the toolkit's own menu item, so that the toolkit knows the
  // window is shown again; before the menu exists, directly.
  std::vector<std::string> path;
  if (qt_findMenuItem(menus_, kMenuTagShowWindowZero, &path)) {
    if (auto& h = platform_handlers().menu) {
      h(path, kMenuTagShowWindowZero);
      return;
    }
  }
  windowFront(0);
}

void QtBackend::watchTray() {
  // A panel often starts after the programs of the session, and may end or
  // start again while they run: the icon follows the tray.
  trayWatch_ = new QTimer;
  trayWatch_->setInterval(kTrayWatchMs);
  QObject::connect(trayWatch_, &QTimer::timeout, trayWatch_, [this] { followTray(); });
  followTray();
  trayWatch_->start();
}

void QtBackend::followTray() {
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  if (available && !tray_) createTrayIcon();
  if (!available && tray_) removeTrayIcon();
}

void QtBackend::removeTrayIcon() {
  delete tray_;
  tray_ = nullptr;
  delete trayMenu_;
  trayMenu_ = nullptr;
}

void QtBackend::createTrayIcon() {
  // Where the desktop offers a tray, the icon there is the way back to the
  // windows once all of them are hidden.
  trayMenu_ = new QMenu;
  tray_ = new QSystemTrayIcon(QApplication::windowIcon());
  tray_->setToolTip("Tavolia");
  tray_->setContextMenu(trayMenu_);
  QObject::connect(tray_, &QSystemTrayIcon::activated, tray_,
                   [this](QSystemTrayIcon::ActivationReason why) {
                     if (why == QSystemTrayIcon::Trigger) showWindowZero();
                   });
  rebuildMenus();
  tray_->show();
}

void QtBackend::quit() {
  if (isMainThread() && started()) {
    QCoreApplication::exit(0);
    return;
  }
  // Queued, so a quit asked for before the loop runs still ends it.
  runOnMainAsync([] { QCoreApplication::exit(0); });
}

void QtBackend::quitQuestion(bool showing) {
  std::lock_guard<std::mutex> lock(g_signalLock);
  if (g_signalsArmed) setQuitSignals(showing ? SIG_DFL : onQuitSignal);
}

void QtBackend::requestQuit() {
  if (auto& h = platform_handlers().quit) h();
  else quit();
}

bool QtBackend::isMainThread() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return std::this_thread::get_id() == mainId_;
}

void QtBackend::runOnMainSync(const std::function<void()>& step) {
  if (isMainThread()) {
    step();
    return;
  }
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (state_ == LoopState::ended) return;
  if (state_ == LoopState::before) {
    // No application yet: nothing to touch but plain state; run in place,
    // one step at a time.
    lock.unlock();
    static std::mutex inplace;
    std::lock_guard<std::mutex> g(inplace);
    step();
    return;
  }
  bool done = false;
  queue_.push_back([this, &step, &done] {
    step();
    {
      std::lock_guard<std::mutex> l(queueMutex_);
      done = true;
    }
    queueDone_.notify_all();
  });
  wake();
  queueDone_.wait(lock, [&] { return done; });
}

void QtBackend::runOnMainAsync(std::function<void()> step) {
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (state_ == LoopState::ended) return;
  queue_.push_back(std::move(step));
  if (state_ == LoopState::running) wake();
  // Before the loop runs the steps wait; run() wakes the queue once started.
}

void QtBackend::wake() {
  uint64_t one = 1;
  if (::write(wakeFd_, &one, sizeof one) < 0) {
    // The counter is full only with a queue of 2^64 wake-ups: the loop is
    // awake already.
  }
}

void QtBackend::drainQueue() {
  for (;;) {
    std::function<void()> step;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (queue_.empty()) return;
      step = std::move(queue_.front());
      queue_.pop_front();
    }
    step();
  }
}

// --- windows ---

void QtBackend::createWindows() {
  for (int n = 0; n < kPlatformWindowCount; ++n) {
    const InitialWindow& iw = kInitialWindows[n];
    auto* w = new TopWindow(n);
    windows_[n] = w;
    w->setWindowTitle(QString::fromUtf8(iw.title));
    w->menuBar();  // the bar exists before the first size is set
  }
  rebuildMenus();
  for (int n = 0; n < kPlatformWindowCount; ++n) {
    const InitialWindow& iw = kInitialWindows[n];
    TopWindow* w = windows_[n];
    w->setContentSize(iw.width, iw.height);
    w->move(iw.x, iw.y);
    w->keepInside();
    w->layoutChildren();
  }
}

void QtBackend::rebuildMenus() {
  MenuChoice choice = [this](const std::vector<std::string>& path, int64_t tag) {
    // A shortcut's key (Alt+Q) never reaches the view: an accent typed
    // before it would go onto the answer of the question it brings up.
    for (TopWindow* w : windows_)
      if (w && w->view()) w->view()->dropDeadKey();
    if (tag == kMenuTagQuit) {
      requestQuit();
      return;
    }
    if (auto& h = platform_handlers().menu) h(path, tag);
  };
  for (TopWindow* w : windows_)
    if (w) qt_buildMenuBar(w->menuBar(), menus_, choice);
  if (trayMenu_) qt_buildTrayMenu(trayMenu_, menus_, choice);
}

bool QtBackend::windowExists(int window) const { return validWindow(window); }

void QtBackend::windowShow(int window) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) {
      w->show();
      w->raise();
    }
  });
}

void QtBackend::windowHide(int window) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->hide();
  });
}

bool QtBackend::windowVisible(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w && w->isVisible();
  });
}

void QtBackend::windowFront(int window) {
  onMain([&] {
    TopWindow* w = topWindow(window);
    if (!w) return;
    // A window on another desktop or rolled up stays there through show,
    // raise and activate: the window manager brings it here first.
    qt_bringToCurrentDesktop(w);
    // A minimised window stays in the taskbar through show, raise and
    // activate: its state comes back first (a maximised one stays so), and
    // the window manager maps it again.
    if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
    if (w->view()) w->view()->setFocus(Qt::ActiveWindowFocusReason);
  });
}

void QtBackend::windowCenter(int window) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->centre();
  });
}

void QtBackend::windowSetTitle(int window, const std::string& title) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setWindowTitle(QString::fromStdString(title));
  });
}

std::string QtBackend::windowTitle(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? w->windowTitle().toStdString() : std::string();
  });
}

void QtBackend::windowSetTitleBar(int window, bool shown) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setTitleBarShown(shown);
  });
}

PlatformRect QtBackend::windowFrame(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? fromQt(w->frameRect()) : PlatformRect{};
  });
}

void QtBackend::windowSetFrame(int window, const PlatformRect& frame) {
  onMain([&] {
    TopWindow* w = topWindow(window);
    if (!w) return;
    QRect want = toQt(frame);
    w->setContentSize(want.width(), std::max(0, want.height() - w->menuBarHeight()));
    w->placeAt(want.topLeft());
  });
}

PlatformRect QtBackend::windowContentRect(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? fromQt(w->contentGeometry()) : PlatformRect{};
  });
}

void QtBackend::windowSetContentSize(int window, double width, double height) {
  onMain([&] {
    if (TopWindow* w = topWindow(window))
      w->setContentSize(std::max(0, static_cast<int>(std::lround(width))),
                        std::max(0, static_cast<int>(std::lround(height))));
  });
}

void QtBackend::windowSetBorderColor(int window, uint32_t argb) {
  onMain([&] {
    if (TopWindow* w = topWindow(window))
      w->setBorderColor(QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  });
}

int QtBackend::mainWindow() const {
  return onMain([&] {
    QWidget* active = QApplication::activeWindow();
    for (int n = 0; n < kPlatformWindowCount; ++n)
      if (active && windows_[n] == active) return n;
    return static_cast<int>(kNoWindow);
  });
}

// --- views ---

void QtBackend::viewSetImage(int window, const PlatformImage& image) {
  onMain([&] {
    TopWindow* w = window < 8 ? topWindow(window) : nullptr;
    if (!w) return;
    w->view()->setImage(image);
    w->view()->update();
  });
}

void QtBackend::viewRedisplay(int window) {
  onMain([&] {
    TopWindow* w = window < 8 ? topWindow(window) : nullptr;
    if (w) w->view()->repaint();  // the paint takes the picture
  });
}

void QtBackend::viewSetNeedsDisplay(int window) {
  onMain([&] {
    TopWindow* w = window < 8 ? topWindow(window) : nullptr;
    if (w) w->view()->update();
  });
}

PlatformRect QtBackend::viewFrame(int window) const {
  return onMain([&] {
    TopWindow* w = window < 8 ? topWindow(window) : nullptr;
    return w ? w->childFrame(w->view()) : PlatformRect{};
  });
}

void QtBackend::viewSetFrame(int window, const PlatformRect& frame) {
  onMain([&] {
    TopWindow* w = window < 8 ? topWindow(window) : nullptr;
    if (w) w->setChildFrame(w->view(), frame);
  });
}

// --- text views ---

void QtBackend::textViewSetText(int window, const std::string& utf8) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setText(utf8);
  });
}

void QtBackend::textViewAppend(int window, const std::string& utf8) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->appendText(utf8);
  });
}

std::string QtBackend::textViewText(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? w->text() : std::string();
  });
}

void QtBackend::textViewJoinText(int window, std::string&& utf8) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->joinText(utf8);
  });
}

std::size_t QtBackend::textViewTextSize(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? w->text().size() : std::size_t{0};
  });
}

void QtBackend::textViewScrollToEnd(int window) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->scrollTextToEnd();
  });
}

void QtBackend::textViewShowLine(int window, int64_t line) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->showTextLine(line);
  });
}

void QtBackend::rulerSetText(int window, const std::string& utf8) {
  onMain([&] {
    TopWindow* w = topWindow(window);
    if (w && w->ruler()) w->ruler()->setText(utf8);
  });
}

void QtBackend::textViewSetNeedsDisplay(int window) {
  onMain([&] {
    TopWindow* w = topWindow(window);
    if (w && w->textView()) w->textView()->viewport()->update();
  });
}

void QtBackend::textViewSetFont(int window, const std::string& family, double points) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setTextFont(family, points);
  });
}

PlatformRect QtBackend::scrollViewFrame(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? w->childFrame(w->textView()) : PlatformRect{};
  });
}

void QtBackend::scrollViewSetFrame(int window, const PlatformRect& frame) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setChildFrame(w->textView(), frame);
  });
}

PlatformRect QtBackend::rulerFrame(int window) const {
  return onMain([&] {
    TopWindow* w = topWindow(window);
    return w ? w->childFrame(w->ruler()) : PlatformRect{};
  });
}

void QtBackend::rulerSetFrame(int window, const PlatformRect& frame) {
  onMain([&] {
    if (TopWindow* w = topWindow(window)) w->setChildFrame(w->ruler(), frame);
  });
}

// --- clipboard, sound, menu, panels, screens ---

std::string QtBackend::clipboardText() const {
  return onMain([&] {
    if (!app_) return std::string();
    return QGuiApplication::clipboard()->text().toStdString();
  });
}

void QtBackend::clipboardSetText(const std::string& utf8) {
  onMain([&] {
    if (app_) QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
  });
}

void QtBackend::clipboardSetImage(const PlatformImage& image) {
  onMain([&] {
    if (app_) QGuiApplication::clipboard()->setImage(qt_toQImage(image));
  });
}

// Qt's base modules play no sound files; the caller falls back to the beep.
bool QtBackend::playSound(const std::string&) { return false; }
bool QtBackend::soundPlaying() const { return false; }

void QtBackend::beep() {
  onMain([&] {
    if (app_) QApplication::beep();
  });
}

void QtBackend::menuSet(const std::vector<PlatformMenuItem>& menus) {
  onMain([&] {
    menus_ = menus;
    rebuildMenus();
  });
}

std::vector<PlatformMenuItem> QtBackend::menuGet() const {
  return onMain([&] { return menus_; });
}

std::optional<std::string> QtBackend::runPanel(const PlatformPanelRequest& request) {
  return onMain([&]() -> std::optional<std::string> {
    if (!app_) return std::nullopt;
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Qt's dialog has a title but no message line: the title, else the
    // message, names the panel.
    QString title = QString::fromStdString(request.title.empty() ? request.message : request.title);
    dlg.setWindowTitle(title.isEmpty() ? QString::fromUtf8(request.save ? "Sichern" : "Öffnen")
                                       : title);
    dlg.setDirectory(request.directory.empty() ? QDir::homePath()
                                               : QString::fromStdString(request.directory));
    QStringList patterns;
    for (const std::string& t : request.fileTypes)
      if (!t.empty()) patterns << "*." + QString::fromStdString(t);
    QStringList filters;
    if (!patterns.isEmpty()) filters << "Dateien (" + patterns.join(' ') + ")";
    if (patterns.isEmpty() || (request.save && request.allowOtherFileTypes))
      filters << "Alle Dateien (*)";
    dlg.setNameFilters(filters);
    dlg.setLabelText(QFileDialog::Reject, "Abbrechen");
    if (request.save) {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setLabelText(QFileDialog::FileName, QString::fromStdString(request.nameFieldLabel.empty()
                                                                         ? "Sichern unter:"
                                                                         : request.nameFieldLabel));
      dlg.setLabelText(QFileDialog::Accept, request.prompt.empty()
                                                ? QString("Sichern")
                                                : QString::fromStdString(request.prompt));
      if (!patterns.isEmpty()) dlg.setDefaultSuffix(QString::fromStdString(request.fileTypes[0]));
      dlg.selectFile(QString::fromStdString(request.fileName));
    } else {
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      if (request.chooseDirectories && !request.chooseFiles) {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
      } else if (request.chooseDirectories) {
        dlg.setFileMode(QFileDialog::Directory);
      } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
      }
      if (!request.prompt.empty())
        dlg.setLabelText(QFileDialog::Accept, QString::fromStdString(request.prompt));
    }
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // The name as the folder holds it, so that it names that file.
    return QFileInfo(chosen.front()).absoluteFilePath().toStdString();
  });
}

// The desktop keeps no list of recent documents for this application.
void QtBackend::clearRecentDocuments() {}

PlatformRect QtBackend::screenFrame() const {
  return onMain([&] {
    QScreen* s = app_ ? QGuiApplication::primaryScreen() : nullptr;
    return s ? fromQt(s->geometry()) : PlatformRect{};
  });
}

PlatformRect QtBackend::screenVisibleFrame() const {
  return onMain([&] {
    QScreen* s = app_ ? QGuiApplication::primaryScreen() : nullptr;
    return s ? fromQt(s->availableGeometry()) : PlatformRect{};
  });
}

}  // namespace tav

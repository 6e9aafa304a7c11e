// The widgets of the Qt backend. See qt_windows.h.
#include "platform/qt/qt_windows.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_place.h"

namespace tav {

QFont qt_monospaceFont() {
  // The font the build installs comes first: what the desktop calls its fixed
  // font depends on which other fonts happen to be there, and may not be
  // fixed-pitch at all.
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(11);
  if (!QFontInfo(f).fixedPitch()) {
    f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(11);
  }
  return f;
}

QImage qt_toQImage(const PlatformImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return {};
  QImage img(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) line[x] = src[x] | 0xFF000000u;
  }
  return img;
}

namespace {

uint64_t mouseButtons(Qt::MouseButtons b) {
  uint64_t mask = 0;
  if (b & Qt::LeftButton) mask |= 1;
  if (b & Qt::RightButton) mask |= 2;
  if (b & Qt::MiddleButton) mask |= 4;
  if (b & Qt::BackButton) mask |= 8;
  if (b & Qt::ForwardButton) mask |= 16;
  return mask;
}

std::string displayText(const std::string& utf8) {
  // CR LF and lone CR end lines as LF does.
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

}  // namespace

// --- EmuView ---

EmuView::EmuView(int number, QWidget* parent) : QWidget(parent), number_(number) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void EmuView::setImage(const PlatformImage& image) {
  QImage img = qt_toQImage(image);
  if (!img.isNull()) image_ = std::move(img);
}

void EmuView::paintEvent(QPaintEvent*) {
  if (auto& source = platform_handlers().viewImage)
    if (std::optional<PlatformImage> picture = source(number_)) setImage(*picture);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (image_.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  // Over the whole view in logical pixels: at the drawing size one pixel of
  // the picture is one point, never smoothed; a window too large for the
  // screen is shown scaled down, smoothed so that its text stays legible.
  if (image_.size() == size()) {
    p.drawImage(QPoint(0, 0), image_);
  } else if (scale_ < 1.0) {
    p.drawImage(QPoint(0, 0),
                image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  } else {
    p.drawImage(rect(), image_);
  }
}

namespace {
// What key translation reads of a Qt key event.
QtKeyInput keyInputOf(const QKeyEvent* event) {
  QtKeyInput in;
  in.scanCode = event->nativeScanCode();
  in.qtKey = event->key();
  in.text = event->text().toStdString();
  in.qtModifiers = static_cast<uint32_t>(event->modifiers().toInt());
  in.nativeModifiers = event->nativeModifiers();
  in.autoRepeat = event->isAutoRepeat();
  return in;
}
}  // namespace

void EmuView::keyPressEvent(QKeyEvent* event) {
  QtKeyInput in = keyInputOf(event);
  event->accept();
  if (qt_isModifierKey(in.qtKey)) {
    if (auto& h = platform_handlers().flagsChanged) h(number_, qt_modifierKeyFlags(in, true));
    return;
  }
  for (const QtKeyInput& typed : deadKeys_.press(in)) {
    std::optional<PlatformKeyEvent> key = qt_translateKey(typed);
    if (!key) continue;
    if (auto& h = platform_handlers().key) h(number_, *key);
  }
}

void EmuView::keyReleaseEvent(QKeyEvent* event) {
  QtKeyInput in = keyInputOf(event);
  event->accept();
  if (qt_isModifierKey(in.qtKey)) {
    if (auto& h = platform_handlers().flagsChanged) h(number_, qt_modifierKeyFlags(in, false));
    return;
  }
  if (in.autoRepeat) return;  // a held key goes up once, at the end
  std::optional<PlatformKeyEvent> key = qt_translateKey(in);
  if (!key) return;
  if (auto& h = platform_handlers().keyUp) h(number_, *key);
}

// Window coordinates of the system: from the content area's bottom-left
// corner, y upward, in the unscaled window.
PlatformMouseEvent windowMouseEvent(QMouseEvent* event, QPointF inContent, double scale,
                                    int contentHeight) {
  PlatformMouseEvent m;
  m.x = inContent.x() / scale;
  m.y = contentHeight - inContent.y() / scale;
  m.pressedButtons = mouseButtons(event->buttons());
  m.modifierFlags = qt_modifierFlags(static_cast<uint32_t>(event->modifiers().toInt()), 0);
  return m;
}

PlatformMouseEvent EmuView::mouseEvent(QMouseEvent* event) const {
  const auto* top = static_cast<const TopWindow*>(window());
  return windowMouseEvent(event, event->position() + QPointF(x(), y()), scale_,
                          top->contentSize().height());
}

void EmuView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  PlatformMouseEvent m = mouseEvent(event);
  if (auto& h = platform_handlers().mouse) h(number_, m);
}

void EmuView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  PlatformMouseEvent m = mouseEvent(event);
  if (auto& h = platform_handlers().mouseUp) h(number_, m);
}

bool EmuView::focusNextPrevChild(bool) { return false; }  // Tab is a key here

// --- RulerView ---

RulerView::RulerView(QWidget* parent) : QWidget(parent) { setFont(qt_monospaceFont()); }

void RulerView::setText(const std::string& utf8) {
  text_ = utf8;
  update();
}

void RulerView::setScroll(int offset) {
  offset_ = offset;
  update();
}

void RulerView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  QFontMetrics fm(font());
  int baseline = (height() + fm.ascent() - fm.descent()) / 2;
  p.drawText(indent_ - offset_, baseline, QString::fromStdString(text_));
}

// --- TopWindow ---

TopWindow::TopWindow(int number) : number_(number) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAcceptDrops(true);
  auto* content = new QWidget(this);
  setCentralWidget(content);
  // The content area shows the border colour around the view.
  content->setAutoFillBackground(true);
  if (number < 8) {
    setBorderColor(Qt::black);
    view_ = new EmuView(number, content);
    setFocusProxy(view_);
    content->installEventFilter(this);  // clicks on the border
  } else if (number <= 10) {
    text_ = new QPlainTextEdit(content);
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(qt_monospaceFont());
    text_->setAcceptDrops(false);
    text_->viewport()->setAcceptDrops(false);
    text_->setUndoRedoEnabled(false);
    if (number != 8) {
      ruler_ = new RulerView(content);
      QObject::connect(text_->horizontalScrollBar(), &QScrollBar::valueChanged, ruler_,
                       [r = ruler_](int v) { r->setScroll(v); });
    }
  }
}

int TopWindow::menuBarHeight() const {
  QMenuBar* mb = menuWidget() ? qobject_cast<QMenuBar*>(menuWidget()) : nullptr;
  // A desktop with a global menu shows the bar outside the window.
  if (!mb || mb->isHidden() || mb->isNativeMenuBar()) return 0;
  return mb->sizeHint().height();
}

QSize TopWindow::contentSize() const {
  if (view_) return logical_;
  return QSize(width(), std::max(0, height() - menuBarHeight()));
}

QRect TopWindow::contentGeometry() const {
  QRect g = geometry();
  return QRect(QPoint(g.x(), g.y() + menuBarHeight()), contentSize());
}

QRect TopWindow::frameRect() const {
  QSize c = contentSize();
  return QRect(geometry().topLeft(), QSize(c.width(), c.height() + menuBarHeight()));
}

void TopWindow::setContentSize(int width, int height) {
  if (view_) {
    logical_ = QSize(width, height);  // the toolkit sizes emulated windows
  } else {
    resize(width, height + menuBarHeight());
  }
  fitToScreen();
}

QRect TopWindow::availableArea() const {
  QScreen* s = screen();
  return s ? s->availableGeometry() : QRect();
}

QMargins TopWindow::decoration() const {
  QRect f = frameGeometry(), g = geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                  f.bottom() - g.bottom());
}

void TopWindow::fitToScreen() {
  QRect avail = availableArea();
  int bar = menuBarHeight();
  decoration_ = decoration();
  QSize room(avail.width() - decoration_.left() - decoration_.right(),
             avail.height() - decoration_.top() - decoration_.bottom() - bar);
  if (view_) {
    scale_ = avail.isEmpty() ? 1.0 : qt_fitScale(logical_, room);
    setFixedSize(qt_scaled(logical_.width(), scale_), qt_scaled(logical_.height(), scale_) + bar);
    placeView();
    return;
  }
  if (avail.isEmpty() || room.width() <= 0 || room.height() <= 0) return;
  QSize c = contentSize();
  if (c.width() > room.width() || c.height() > room.height())
    resize(std::min(c.width(), room.width()), std::min(c.height(), room.height()) + bar);
}

void TopWindow::placeView() {
  if (!view_) return;
  // Edges are scaled, not sizes, so that the view and the border around it
  // still tile the content area.
  const QRect& r = viewLogical_;
  int left = qt_scaled(r.x(), scale_), top = qt_scaled(r.y(), scale_);
  int right = qt_scaled(r.x() + r.width(), scale_), bottom = qt_scaled(r.y() + r.height(), scale_);
  view_->setScale(scale_);
  view_->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void TopWindow::placeAt(QPoint topLeft) {
  QRect avail = availableArea();
  QMargins d = decoration();
  QPoint framePos = topLeft - QPoint(d.left(), d.top());
  if (!avail.isEmpty()) framePos = qt_placeInside(QRect(framePos, frameGeometry().size()), avail);
  move(framePos);  // a window's position is that of its decoration
}

void TopWindow::centre() {
  QRect avail = availableArea();
  if (avail.isEmpty()) return;
  fitToScreen();
  move(qt_centreIn(frameGeometry().size(), avail));
}

void TopWindow::keepInside() {
  QRect avail = availableArea();
  if (avail.isEmpty()) return;
  QRect f = frameGeometry();
  QPoint at = qt_placeInside(f, avail);
  if (at != f.topLeft()) move(at);
}

void TopWindow::setTitleBarShown(bool shown) {
  if (titleBar_ == shown) return;
  titleBar_ = shown;
  QRect content = contentGeometry();
  bool visible = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, !shown);
  if (QWidget* mb = menuWidget()) mb->setVisible(shown);
  // The content keeps its size and place; the frame grows or shrinks.
  setContentSize(content.width(), content.height());
  setGeometry(content.x(), content.y() - menuBarHeight(), width(), height());
  if (visible) show();
}

void TopWindow::setBorderColor(const QColor& color) {
  QPalette pal = centralWidget()->palette();
  pal.setColor(QPalette::Window, color);
  centralWidget()->setPalette(pal);
}

void TopWindow::setText(const std::string& utf8) {
  if (!text_) return;
  if (utf8 == textShadow_) return;  // a refresh of the same text keeps the view still
  textShadow_ = utf8;
  showShadow();
}

void TopWindow::joinText(const std::string& utf8) {
  if (!text_ || utf8.empty()) return;
  textShadow_ += utf8;
  showShadow();
}

void TopWindow::showShadow() {
  const std::string& utf8 = textShadow_;
  QScrollBar* v = text_->verticalScrollBar();
  QScrollBar* h = text_->horizontalScrollBar();
  if (number_ == 8) {
    // The pasteboard's text is a new text each time: it shows its top.
    text_->setPlainText(QString::fromStdString(displayText(utf8)));
    v->setValue(0);
    h->setValue(0);
    return;
  }
  // The printer's and the console's text is replaced whole on every
  // refresh: the reader keeps the place, and a view that showed the end
  // (an empty one too: output grows there) follows the end.
  bool atEnd = v->value() >= v->maximum();
  int top = v->value(), left = h->value();
  text_->setPlainText(QString::fromStdString(displayText(utf8)));
  v->setValue(atEnd ? v->maximum() : top);
  h->setValue(left);
}

void TopWindow::appendText(const std::string& utf8) {
  if (!text_) return;
  textShadow_ += utf8;
  // New lines are followed while the reader is at the end, or not reading
  // (the window hidden), as the printer does.
  QScrollBar* v = text_->verticalScrollBar();
  const bool follow = !isVisible() || v->value() >= v->maximum();
  QTextCursor c(text_->document());
  c.movePosition(QTextCursor::End);
  c.insertText(QString::fromStdString(displayText(utf8)));
  if (follow) v->setValue(v->maximum());
}

void TopWindow::setTextFont(const std::string& family, double points) {
  if (!text_) return;
  QFont f(QString::fromStdString(family));
  f.setStyleHint(QFont::TypeWriter);
  if (points > 0) f.setPointSizeF(points);
  // Columns must line up with the ruler: a family that is missing or not
  // fixed-pitch gives way to the system's fixed font.
  if (!QFontInfo(f).fixedPitch()) {
    QFont fixed = qt_monospaceFont();
    if (points > 0) fixed.setPointSizeF(points);
    f = fixed;
  }
  text_->setFont(f);
  if (ruler_) ruler_->setFont(f);
  alignRuler();
}

void TopWindow::scrollTextToEnd() {
  if (!text_) return;
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void TopWindow::showTextLine(int64_t line) {
  if (!text_) return;
  // Each line of the text is a block (displayText ends every line with LF).
  QTextBlock block = text_->document()->findBlockByNumber(static_cast<int>(std::min<int64_t>(
      std::max<int64_t>(line, 1) - 1, text_->document()->blockCount() - 1)));
  text_->setTextCursor(QTextCursor(block));
  // From the end, the least scrolling that shows the cursor puts its line
  // at the top.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
  text_->ensureCursorVisible();
  text_->horizontalScrollBar()->setValue(0);
}

PlatformRect TopWindow::childFrame(const QWidget* child) const {
  if (!child) return {};
  QRect g = child == view_ ? viewLogical_ : child->geometry();
  int h = contentSize().height();
  return {static_cast<double>(g.x()), static_cast<double>(h - g.y() - g.height()),
          static_cast<double>(g.width()), static_cast<double>(g.height())};
}

void TopWindow::setChildFrame(QWidget* child, const PlatformRect& frame) {
  if (!child) return;
  int h = contentSize().height();
  int x = static_cast<int>(std::lround(frame.x));
  int w = std::max(0, static_cast<int>(std::lround(frame.width)));
  int ht = std::max(0, static_cast<int>(std::lround(frame.height)));
  int y = h - static_cast<int>(std::lround(frame.y)) - ht;
  if (child == view_) {
    viewLogical_ = QRect(x, y, w, ht);
    placeView();
    return;
  }
  child->setGeometry(x, y, w, ht);
  alignRuler();
}

void TopWindow::alignRuler() {
  if (!ruler_ || !text_) return;
  int textLeft =
      text_->x() + text_->frameWidth() + static_cast<int>(text_->document()->documentMargin());
  ruler_->setTextIndent(textLeft - ruler_->x());
}

void TopWindow::layoutChildren() {
  QRect c = contentGeometry();
  double w = c.width(), h = c.height();
  if (view_) {
    viewLogical_ = QRect(QPoint(0, 0), logical_);
    placeView();
    return;
  }
  if (!text_) return;
  if (number_ == 8) {
    setChildFrame(text_, {10, 10, w - 20, h - 20});
  } else {
    setChildFrame(text_, {20, 20, w - 40, h - 40 - 15});
    setChildFrame(ruler_, {24, h - 34, w - 40 - 8, 19});
  }
}

bool TopWindow::eventFilter(QObject* watched, QEvent* event) {
  // A click on the border around the view reaches the toolkit as one in the
  // view does, with coordinates outside the drawing area.
  bool press = event->type() == QEvent::MouseButtonPress;
  bool release = event->type() == QEvent::MouseButtonRelease;
  if (watched != centralWidget() || !view_ || !(press || release))
    return QMainWindow::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  if (me->button() != Qt::LeftButton && me->button() != Qt::RightButton) return false;
  PlatformMouseEvent m = windowMouseEvent(me, me->position(), scale_, contentSize().height());
  if (press) {
    if (auto& h = platform_handlers().mouse) h(number_, m);
  } else {
    if (auto& h = platform_handlers().mouseUp) h(number_, m);
  }
  return true;
}

void TopWindow::closeEvent(QCloseEvent* event) {
  // The close box hides; the window itself lives as long as the process.
  event->ignore();
  bool mayClose = true;
  if (auto& h = platform_handlers().closeBox) mayClose = h(number_);
  if (mayClose) hide();
}

void TopWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Children keep their distance from the top edge (Qt's coordinates run
  // downward), as the original windows' rulers did; the toolkit's resize
  // layout then sizes them.
  if (auto& h = platform_handlers().resized) {
    h(number_);
  } else if (text_) {
    layoutChildren();
  }
}

void TopWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fitToScreen();
  keepInside();
  // The console opens at its newest lines, once its text is laid out at
  // the shown size.
  // The later scroll is left out when the reader has scrolled meanwhile:
  // it may run after the reader's first moves on a busy machine.
  if (number_ == 10 && text_ && !event->spontaneous()) {
    scrollTextToEnd();
    const int shown = text_->verticalScrollBar()->value();
    QTimer::singleShot(0, this, [this, shown] {
      if (text_->verticalScrollBar()->value() == shown) scrollTextToEnd();
    });
  }
}

void TopWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager's decoration becomes known once it has framed the
  // window: the window then fits again, decoration included.
  if (isVisible() && decoration() != decoration_) {
    fitToScreen();
    keepInside();
  }
}

void TopWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime->hasUrls()) return;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

void TopWindow::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime->hasUrls()) return;
  event->acceptProposedAction();
  openDroppedUrls(mime->urls());
}

void TopWindow::openDroppedUrls(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    // As the folder holds the name: on Linux its composed form may be
    // another file, or none.
    const std::string p = QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString();
    if (auto& h = platform_handlers().openFile) h(p);
  }
}

}  // namespace tav

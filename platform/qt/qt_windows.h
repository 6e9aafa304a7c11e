// The widgets of the Qt backend: one top-level window per system window
// (0-12), each with its own copy of the main menu. Windows 0-7 hold a view
// that shows the window's picture 1:1 (scaled down as a whole only where the
// screen's available area is too small) and passes keys and mouse-downs to
// the toolkit; 8-10 hold a monospaced, read-only text view (9 and 10 with a
// one-line column ruler above it); 11 and 12 are plain windows.
//
// Geometry inside a window is kept in the system's terms: the content area is
// everything below the menu bar, frames of the scroll view and the ruler are
// measured from the content area's bottom-left corner, y upward.
//
//   auto* w = new TopWindow(0);  w->view()->setImage(image);  w->show();
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QMargins>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWidget>
#include <string>

#include "platform/platform.h"
#include "platform/qt/qt_keys.h"

namespace tav {

// The drawing view of windows 0-7. Each paint asks the toolkit for the
// window's picture (platform_handlers().viewImage) and shows it over the
// whole view: at the drawing size pixel for pixel, scaled down smoothly when
// the window is shown smaller than the screen's available area allows. No
// picture (a hidden window) keeps the last one.
class EmuView : public QWidget {
 public:
  explicit EmuView(int number, QWidget* parent = nullptr);
  void setImage(const PlatformImage& image);
  // The scale at which the window is shown; mouse positions are taken back
  // to the unscaled window before the toolkit sees them.
  void setScale(double scale) { scale_ = scale; }
  // A menu's shortcut took the key after a dead key: the accent goes.
  void dropDeadKey() { deadKeys_.drop(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  PlatformMouseEvent mouseEvent(QMouseEvent* event) const;
  int number_;
  QtDeadKeys deadKeys_;
  double scale_ = 1.0;
  QImage image_;
};

// The column ruler of windows 9 and 10: one line in the text view's font,
// moved along with the text's horizontal scrolling.
class RulerView : public QWidget {
 public:
  explicit RulerView(QWidget* parent = nullptr);
  void setText(const std::string& utf8);
  std::string text() const { return text_; }
  void setScroll(int offset);
  void setTextIndent(int indent) {
    indent_ = indent;
    update();
  }
  int textIndent() const { return indent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string text_;
  int offset_ = 0;
  int indent_ = 0;
};

class TopWindow : public QMainWindow {
 public:
  explicit TopWindow(int number);
  int number() const { return number_; }
  EmuView* view() const { return view_; }             // windows 0-7
  QPlainTextEdit* textView() const { return text_; }  // windows 8-10
  RulerView* ruler() const { return ruler_; }         // windows 9, 10
  QWidget* content() const { return centralWidget(); }

  int menuBarHeight() const;
  // The content area's size as the toolkit sees it: for windows 0-7 the size
  // it set, also while the window is shown scaled down.
  QSize contentSize() const;
  // The content area in global (Qt) coordinates, at that size.
  QRect contentGeometry() const;
  // The window's own area (menu bar and content) in global coordinates, at
  // that size.
  QRect frameRect() const;
  // Windows 0-7 larger than the screen's available area are shown scaled
  // down as a whole; the others shrink to fit it.
  void setContentSize(int width, int height);
  double scale() const { return scale_; }
  // Placement: the window's own area at `topLeft` (global), centred, or
  // where it is; each keeps the whole window, decoration included, inside
  // the screen's available area.
  void placeAt(QPoint topLeft);
  void centre();
  void keepInside();
  void setTitleBarShown(bool shown);
  bool titleBarShown() const { return titleBar_; }
  void setBorderColor(const QColor& color);

  // The exact text last set (the text view shows it with line ends made
  // visible as line breaks).
  const std::string& text() const { return textShadow_; }
  void setText(const std::string& utf8);
  // The text followed by utf8 becomes the text, shown as setText shows one.
  void joinText(const std::string& utf8);
  void appendText(const std::string& utf8);
  void scrollTextToEnd();
  // Line `line` (from 1) as the top line shown, as far as the text reaches.
  void showTextLine(int64_t line);
  void setTextFont(const std::string& family, double points);

  // Child frames in content coordinates, y upward from the bottom-left.
  PlatformRect childFrame(const QWidget* child) const;
  void setChildFrame(QWidget* child, const PlatformRect& frame);
  // The first layout: the view fills the content area; the scroll view and
  // ruler as the resize layout places them.
  void layoutChildren();
  void alignRuler();
  // Files dropped on the window: each local one goes to openFile.
  void openDroppedUrls(const QList<QUrl>& urls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Shows textShadow_ in the text view: the pasteboard from its top, the
  // printer and the console where the reader was (or at the end).
  void showShadow();
  QRect availableArea() const;
  // The window manager's decoration around the window.
  QMargins decoration() const;
  void fitToScreen();
  void placeView();

  int number_;
  bool titleBar_ = true;
  QSize logical_;        // windows 0-7: the content size the toolkit set
  QRect viewLogical_;    // windows 0-7: the view's frame in it, y downward
  double scale_ = 1.0;   // windows 0-7: shown size / logical size
  QMargins decoration_;  // the decoration the last fit allowed for
  EmuView* view_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  RulerView* ruler_ = nullptr;
  std::string textShadow_;
};

// The font of the text views and rulers: the system's fixed-pitch font.
QFont qt_monospaceFont();
// An opaque image of the picture (the stored alpha plays no part); a null
// image for a picture whose pixels do not fill its size.
QImage qt_toQImage(const PlatformImage& image);

}  // namespace tav

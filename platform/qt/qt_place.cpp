// Window placement arithmetic. See qt_place.h.
#include "platform/qt/qt_place.h"

#include <algorithm>
#include <cmath>

namespace tav {

double qt_fitScale(QSize content, QSize room) {
  if (content.width() <= 0 || content.height() <= 0) return 1.0;
  if (room.width() <= 0 || room.height() <= 0) return 1.0;
  double s = std::min(static_cast<double>(room.width()) / content.width(),
                      static_cast<double>(room.height()) / content.height());
  return std::min(1.0, s);
}

int qt_scaled(int length, double scale) {
  if (scale >= 1.0) return length;
  return static_cast<int>(std::floor(length * scale + 1e-9));
}

QPoint qt_placeInside(const QRect& frame, const QRect& area) {
  int x = frame.x(), y = frame.y();
  // Right and bottom edges first, so that a frame larger than the area ends
  // with its top-left corner (title bar and menus) inside.
  x = std::min(x, area.x() + area.width() - frame.width());
  y = std::min(y, area.y() + area.height() - frame.height());
  x = std::max(x, area.x());
  y = std::max(y, area.y());
  return {x, y};
}

QPoint qt_centreIn(QSize size, const QRect& area) {
  QRect centred(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
  return qt_placeInside(centred, area);
}

}  // namespace tav

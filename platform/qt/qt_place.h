// Where windows go on the screen, as plain arithmetic: a window is never
// placed outside the screen's available area, and an emulated window that is
// larger than that area is shown scaled down as a whole.
//
//   double s = qt_fitScale(QSize(976, 816), QSize(1366, 700));  // 700 / 816
//   QPoint at = qt_placeInside(QRect(195, -33, 976, 835), avail);
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tav {

// The largest scale, at most 1, at which `content` fits into `room` with its
// aspect ratio kept; 1 for an empty content or room.
double qt_fitScale(QSize content, QSize room);
// A length at a scale, rounded down (a hair of floating-point error does not
// cost a pixel).
int qt_scaled(int length, double scale);
// The top-left corner for `frame` moved as little as needed to lie inside
// `area`; a frame larger than the area keeps its top-left corner inside it.
QPoint qt_placeInside(const QRect& frame, const QRect& area);
// The top-left corner of a frame of `size` centred in `area`, kept inside.
QPoint qt_centreIn(QSize size, const QRect& area);

}  // namespace tav

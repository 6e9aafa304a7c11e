// Window placement arithmetic: the scale at which a window fits the screen's
// available area, and where a frame goes so that it lies inside it.
#include <gtest/gtest.h>

#include "platform/qt/qt_place.h"

using namespace tav;

TEST(Placement, AWindowTooLargeForTheAreaIsScaledAsAWholeNeverEnlarged) {
  struct Row {
    QSize content, room;
    double scale;
  };
  const Row rows[] = {
      {{976, 816}, {1920, 1181}, 1.0},         // fits: unchanged
      {{976, 816}, {1366, 749}, 749.0 / 816},  // too high: the height decides
      {{976, 816}, {800, 1000}, 800.0 / 976},  // too wide: the width decides
      {{976, 816}, {488, 408}, 0.5},           // both, exactly half
      {{0, 0}, {800, 600}, 1.0},               // nothing to show
      {{976, 816}, {0, -20}, 1.0},             // no area known
  };
  for (const Row& r : rows) {
    double s = qt_fitScale(r.content, r.room);
    EXPECT_DOUBLE_EQ(s, r.scale) << r.content.width() << "x" << r.content.height();
    // The scaled window fits the room.
    if (r.room.width() > 0 && r.room.height() > 0 && s < 1.0) {
      EXPECT_LE(qt_scaled(r.content.width(), s), r.room.width());
      EXPECT_LE(qt_scaled(r.content.height(), s), r.room.height());
    }
  }
  // A scale that is exact in decimal is not a pixel short in binary.
  EXPECT_EQ(qt_scaled(816, 749.0 / 816), 749);
  EXPECT_EQ(qt_scaled(300, 0.7), 210);
  EXPECT_EQ(qt_scaled(17, 1.0), 17);
}

TEST(Placement, FramesAreMovedInsideTheAvailableAreaTopLeftFirst) {
  const QRect area(0, 24, 1366, 744);  // a panel of 24 at the top
  struct Row {
    const char* what;
    QRect frame;
    QPoint want;
  };
  const Row rows[] = {
      {"inside stays", {100, 100, 400, 300}, {100, 100}},
      {"above the area", {195, -33, 976, 700}, {195, 24}},
      {"past the right edge", {1200, 100, 400, 300}, {966, 100}},
      {"past the bottom", {100, 600, 400, 300}, {100, 468}},
      {"left of the area", {-50, 100, 400, 300}, {0, 100}},
      {"taller than the area keeps its top", {100, 100, 400, 900}, {100, 24}},
      {"wider than the area keeps its left", {300, 100, 1500, 300}, {0, 100}},
  };
  for (const Row& r : rows) EXPECT_EQ(qt_placeInside(r.frame, area), r.want) << r.what;
  // Centred, and a frame too large for centring is kept inside at the top.
  EXPECT_EQ(qt_centreIn(QSize(966, 544), area), QPoint(200, 124));
  EXPECT_EQ(qt_centreIn(QSize(976, 835), area), QPoint(195, 24));
}

// End to end on the headless backend: a program on the program thread echoes
// typed keys into window 0 until Return, then ends with t_QuitProgram.
#include <atomic>

#include "platform/headless/headless.h"
#include "screen/appdelegate.h"
#include "screen/dialogs.h"
#include "tests/screen/output_testing.h"
#include "tests/screen/screen_reset.h"
#include "tools/threads.h"

using namespace tav;
using namespace tav::testing;

namespace {
std::atomic<bool> programEnded{false};
std::atomic<bool> windowMade{false};  // the program's own window 0 is up
struct EndMark {
  ~EndMark() { programEnded = true; }
};
}  // namespace

TEST(EndToEnd, TypedKeysAreEchoedIntoWindowZeroAndTheProgramEndsWithItsMessage) {
  freshScreen();
  auto owned = std::make_unique<HeadlessBackend>();
  HeadlessBackend* hb = owned.get();
  platform_setbackend(std::move(owned));
  t_InstallPlatformHandlers();
  hb->startMainThread();
  CaptureOutput cap;

  programEnded = false;
  windowMade = false;
  startprocess(t_ProgramThreadClosure([] {
                 EndMark mark;
                 t_InitWindow(0, 24, 120, 50, 8, "MenloRegular 8x16.font");
                 t_WindowVisible(0, true);
                 windowMade = true;
                 t_Color(0, 0, 15);
                 t_Print(0, std::string("\x0C"));  // home and clear in black on white
                 for (;;) {
                   std::string k = t_GetKey(0);
                   if (k == "\r") break;
                   t_Print(0, k);
                 }
                 t_QuitProgram(0);
               }),
               0x40000000);

  // Window 0 of an earlier test in this process may still stand: keys count
  // only once the program has made its own.
  ASSERT_TRUE(hb->waitUntil([] { return windowMade && t_WindowReady(0); })) << cap.text();
  struct Key {
    uint16_t code;
    const char* chars;
    uint64_t mods;
  };
  for (Key k : {Key{4, "H", kModShift}, Key{0, "a", 0}, Key{37, "l", 0}, Key{37, "l", 0},
                Key{31, "o", 0}, Key{36, "\r", 0}}) {
    PlatformKeyEvent ev;
    ev.keyCode = k.code;
    ev.characters = k.chars;
    ev.modifierFlags = k.mods;
    hb->injectKey(0, ev);
  }
  ASSERT_TRUE(hb->waitUntil([] { return programEnded.load(); })) << cap.text();

  EXPECT_EQ(rowText(0, 1).substr(0, 6), "Hallo ");
  EXPECT_EQ(rowText(0, 50).substr(0, 16), "(Programm Ende) ");
  EXPECT_EQ(cellColor(0, 1, 50), 0x1F);

  // Each cell of "Hallo" in the window's picture is the font's glyph, black on white.
  const t_Font font = t_LoadFontResource("MenloRegular 8x16.font");
  ASSERT_EQ(font.Format, 2);
  const std::optional<PlatformImage> image = t_WindowImage(0);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 120 * font.Width);
  const std::string hallo = "Hallo";
  for (int i = 0; i < 5; ++i) {
    const uint8_t* glyph = font.Data.data() + uint8_t(hallo[i]) * font.Width * font.Height;
    for (int64_t y = 0; y < font.Height; ++y)
      for (int64_t x = 0; x < font.Width; ++x) {
        const unsigned g = glyph[y * font.Width + x];
        const unsigned v = g * 0 / 255 + (255 - g) * 255 / 255;  // black over white
        const uint32_t expected = 0xFF000000u | v << 16 | v << 8 | v;
        ASSERT_EQ(image->pixels[y * image->width + i * font.Width + x], expected)
            << hallo[i] << " at " << x << "," << y;
      }
  }
  bool quitLine = false;
  for (const auto& l : cap.lines())
    quitLine |= l == "t_QuitProgram: Quitting current thread with message in window #0.";
  EXPECT_TRUE(quitLine) << cap.text();
  // The auto-update task outlives the program: it ends before the backend goes.
  endScreenTasks();
  hb->stopMainThread();
  // Later tests in this process run the desktop's steps in place on their own thread.
  platform_setbackend(std::make_unique<HeadlessBackend>());
}

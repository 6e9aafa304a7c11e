// The views of the emulated windows 0-7: what a view does with the
// platform's key, mouse and modifier events of its window, and the picture
// it shows on each redisplay. All run on the main thread; the application
// shell routes the platform's input handlers here.
//
//   platform_handlers().key = [](int w, const PlatformKeyEvent& e) { t_ViewKeyDown(w, e); };
//   platform_handlers().viewImage = t_ViewImage;
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace tav {

// Key-down: forwarded to the key queue unless the window ignores events; an
// uninitialised window (after the memory set-up) gets its "not initialized"
// line. The key-down flag is set in every case.
void t_ViewKeyDown(int window, const PlatformKeyEvent& event);
void t_ViewKeyUp(int window);
// The modifier keys alone changed: the toolkit's six modifier flags follow.
void t_ViewFlagsChanged(uint64_t modifierFlags);
// Mouse-down (left, or right when bit 1 of pressedButtons is set) at the
// event's place in the window; then the button flags.
void t_ViewMouseDown(int window, const PlatformMouseEvent& event);
void t_ViewMouseUp(int window);
// True while the window draws through its layer (QuickUpdate); the picture
// is then shown at its pixel size, otherwise scaled over the whole view.
bool t_ViewWantsUpdateLayer(int window);
// The picture of a redisplay: the window image, bracketed for window 0 by
// its VerticalBlank flag (false while the image is built).
std::optional<PlatformImage> t_ViewImage(int window);

}  // namespace tav

// The window manager's part in bringing a window to the person, on X11
// (the desktop conventions of EWMH): a window on another virtual desktop
// moves to the one the person works on, and a shaded (rolled-up) window
// unrolls. Qt's show, raise and activate do neither, so a window put there
// would stay out of reach with a question inside. Elsewhere (Wayland, the
// offscreen platform) nothing happens.
//
//   qt_bringToCurrentDesktop(widget);  // then show, raise, activate
#pragma once

class QWidget;

namespace tav {

// Asks the window manager to put a top-level window that it manages on the
// current desktop, and to unshade it. A window on every desktop, one that
// is hidden or one already there is left alone. Main thread; returns without
// waiting for the manager, which acts on the requests in order.
void qt_bringToCurrentDesktop(QWidget* window);

}  // namespace tav

// What the sanitizers must leave out of the Qt tests: findings inside the
// desktop's own libraries, which are not built with the sanitizers.

// Thread sanitizer: the handovers between Qt's own threads (the X event
// reader, the file dialog's file information thread, the posted-event queue)
// pass through atomics the sanitizer cannot see, so the allocations and
// copies Qt makes look like races; libxcb's own locks, taken by Qt's event
// reader thread, look like lock-order inversions, and Xlib closes its
// display with its lock held. Memory and lock operations called from these
// libraries are left out; races in ours, also on the main thread, are still
// reported. The tests run Qt's own event dispatcher (QT_NO_GLIB, see
// qt_fixture.h), whose wake-ups through a pipe the sanitizer follows.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n"
         "called_from_lib:libQt6Network.so.6\n"
         "called_from_lib:libQt6XcbQpa.so.6\n"
         "called_from_lib:libxcb.so.1\n"
         "mutex:libX11.so.6\n";
}

// Leak checker: the desktop's libraries keep a few allocations for the life
// of the process (D-Bus connection state, font and X caches).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so.3\n"
         "leak:libfontconfig.so.1\n"
         "leak:libQt6Core.so.6\n"
         "leak:libQt6Gui.so.6\n"
         "leak:libQt6Widgets.so.6\n"
         "leak:libQt6Network.so.6\n"
         "leak:libQt6XcbQpa.so.6\n"
         "leak:libQt6DBus.so.6\n"
         "leak:libxcb.so.1\n"
         "leak:libX11.so.6\n";
}

// Qt's libraries, and the X libraries under them, are not built with the thread sanitizer: the handovers
// between their own threads (the X event reader, the file dialog's file
// information thread, the posted-event queue) pass through atomics the
// sanitizer cannot see, so the allocations and copies Qt makes look like
// races; libxcb's own locks, taken by Qt's event reader thread, look like
// lock-order inversions, and Xlib closes its display with its lock held. Memory and lock operations called from these
// libraries are left out; races in ours, also on the main thread, are still
// reported. The tests run Qt's own event dispatcher (QT_NO_GLIB, see
// qt_fixture.h), whose wake-ups through a pipe the sanitizer follows.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n"
         "called_from_lib:libQt6XcbQpa.so.6\n"
         "called_from_lib:libxcb.so.1\n"
         "mutex:libX11.so.6\n";
}

// Threads of the system: the program thread and the background tasks.
//
// Every thread is started here. `startprocess` runs a closure on a new
// thread with the stack size the caller asks for (the program thread gets
// 1 GiB); starts are serialised, one at a time, and each new thread takes its
// own closure before the next start may begin. `startbackgroundprocess` runs a
// closure on a detached thread of its own: the auto-update, printer and core
// loops never return, so a fixed pool would starve.
//
// `threadnumber` reads the thread registry: the main thread is 1 (the thread
// that called `registermainthread`, or the process's first thread when nobody
// did), the first thread started by `startprocess` is 2, every later thread
// (background tasks and further starts) gets the next number above 2, and a
// thread started by anyone else is 0. Threads name themselves with
// `setthreadname` (Linux keeps 15 bytes of a name).
//
//   startprocess([] { mainprogram(); }, 0x40000000);
//   startbackgroundprocess([] { if (threadnumber() > 2) setthreadname("t_WindowAutoUpdate"); ... });
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

// Starts a thread running `closure` with a stack of `stacksize` bytes (the
// system's minimum when smaller). Returns once the thread has taken its
// closure; false (and "startprocess: Error #..." on standard output) when the
// system refuses the thread.
bool startprocess(std::function<void()> closure, int64_t stacksize);

// Runs `closure` on a detached thread of its own; returns at once. False (and
// "startbackgroundprocess: Error #...") when the system refuses the thread.
bool startbackgroundprocess(std::function<void()> closure);

// The calling thread's number (see above); 0 for a thread not started here.
int64_t threadnumber();

// Makes the calling thread the main thread, number 1. The application calls it
// first thing at start-up.
void registermainthread();

// Names the calling thread; the name is cut to 15 bytes at a character
// boundary, as the kernel keeps no more.
void setthreadname(const std::string& name);

// The calling thread's name as the kernel keeps it.
std::string threadname();

// Forgets the given-out numbers and the registered main thread: the next
// `startprocess` gets 2 again. Module reset, for tests.
void resetthreadnumbers();

}  // namespace tav

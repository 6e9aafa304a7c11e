// Threads of the system: the program thread and the background tasks.
//
// Every thread is started here. `startprocess` runs a closure on a new
// thread with the stack size the caller asks for (the program thread gets
// 1 GiB); starts are serialised, one at a time, and each new thread takes its
// own closure before the next start may begin. `startbackgroundprocess` runs a
// closure on a thread of its own: the auto-update, printer and core loops
// never return by themselves, so a fixed pool would starve.
//
// No background task outlives what it works on: each is started with the way
// to ask it to end, `stopbackgroundprocesses` asks all of them and waits for
// their threads, and the process does so on its way out (`exit`, the end of
// `main`) before any static object is destroyed; the application's quit
// calls `endbackgroundprocesses`. A task without a stop (the hook tasks)
// ends when its closure returns and is waited for all the same.
//
// `threadnumber` reads the thread registry: the main thread is 1 (the thread
// that called `registermainthread`, or the process's first thread when nobody
// did), the first thread started by `startprocess` is 2, every later thread
// (background tasks and further starts) gets the next number above 2, and a
// thread started by anyone else is 0. Threads name themselves with
// `setthreadname` (Linux keeps 15 bytes of a name).
//
//   startprocess([] { mainprogram(); }, 0x40000000);
//   int64_t task = startbackgroundprocess(loop, [] { running = false; wake(); });
//   joinbackgroundprocess(task);      // asks it to end and waits for its thread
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

// Runs `closure` on a thread of its own; returns at once with the task's
// number (its thread number, above 2). `stop` asks the task to end: it is
// called, possibly several times and from any thread, until the task's
// closure has returned, so it must only set flags and wake the task. 0 (and
// "startbackgroundprocess: Error #...") when the system refuses the thread,
// or once the process has begun to end.
int64_t startbackgroundprocess(std::function<void()> closure, std::function<void()> stop = {});

// Asks the task to end (through its stop, again every few milliseconds) and
// waits until its thread is gone. A task that is already gone, unknown, or
// the calling thread itself returns at once. With a limit (milliseconds, 0
// or more) a task still running then is left to itself and forgotten, and
// the result is false; true otherwise.
bool joinbackgroundprocess(int64_t task, int64_t limitms = -1);

// Asks every background task to end and waits for their threads, at most
// `limitms` milliseconds in all; a task still running then is named in a
// line on standard output and left to itself. True when every task ended.
// Later starts work as before.
bool stopbackgroundprocesses(int64_t limitms = 5000);

// The same, and from here on no background task starts: the process ends.
bool endbackgroundprocesses(int64_t limitms = 5000);

// Background tasks started and not yet waited for.
int64_t backgroundprocesscount();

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

// Open-file events: documents handed over by the desktop become events of
// Kind 4 in the open-file queue, for the word processor and the file
// selector to take. On Linux the desktop hands over the files named when the
// application is started and the files dropped on a view; either way the
// path is posted and the recent-documents list is cleared, so no platform
// document stays open.
//
//   t_OpenDocument("/home/ute/Brief.txt");  // main thread, from the desktop
//   std::string path = t_GetEventFile();  // program thread; "" when none
#include "screen/events.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/threads.h"

namespace tav {

void t_PostEventFile(const std::string& path, int64_t index) {
  t_Event ev;
  ev.Kind = 4;
  ev.Index = index;
  ev.Description = path;
  ev.Value = testpath(path);  // -1 empty, 0 nothing there, 1 file, 2 folder
  ev.Time = t_EventTime();
  t_AppendEventFile(std::move(ev));
  startbackgroundprocess(t_StartEventFileProcess);
}

void t_StartEventFileProcess() {
  if (threadnumber() > 2) setthreadname("t_StartEventFile");
  t_CallEventFileHook();
}

std::string t_GetEventFile() {
  std::lock_guard lock(t_EventFileLock);
  if (t_EventFileQueue.empty()) return "";
  t_EventFileCurrent = std::move(t_EventFileQueue.front());
  t_EventFileQueue.pop_front();
  t_EventFilePending = !t_EventFileQueue.empty();
  return t_EventFileCurrent.Description;
}

bool t_OpenDocument(const std::string& path) {
  if (path.empty()) return false;
  t_PostEventFile(path, 0);
  platform_backend()->clearRecentDocuments();
  return true;
}

}  // namespace tav

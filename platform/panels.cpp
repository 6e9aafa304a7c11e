// Open and save panels through the platform backend, run on the main thread.
#include "platform/panels.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace tav {

const std::string openprompt = "Öffnen";
const std::string chooseprompt = "Wählen";

namespace {

std::vector<std::string> splittypes(const std::string& typelist) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = typelist.find(',', start);
    items.push_back(typelist.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

int hexvalue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentdecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    if (s[i] == '%' && i + 2 < s.size() && (hi = hexvalue(s[i + 1])) >= 0 && (lo = hexvalue(s[i + 2])) >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Runs `panel` on the main thread and hands its result to the caller.
template <typename Result, typename Panel>
Result onmainthread(Panel panel) {
  if (plat_isMainThread()) return panel();
  struct Box {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Result result{};
  };
  auto box = std::make_shared<Box>();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  plat_runOnMainAsync([box, panel] {
    Result result = panel();
    std::lock_guard<std::mutex> lock(box->mutex);
    box->result = std::move(result);
    box->finished = true;
    box->done.notify_all();
  });
  // No time limit: the user may keep the panel open as long as they like.
  std::unique_lock<std::mutex> lock(box->mutex);
  box->done.wait(lock, [&] { return box->finished; });
  return std::move(box->result);
}

}  // namespace

std::string panelpathform(const std::string& chosen) {
  std::string path = chosen;
  if (path.rfind("file://", 0) == 0) path = percentdecoded(path.substr(7));
  // No normalisation: on Linux a composed and a decomposed "é" are two
  // names, and the chosen one names the file that was chosen.
  return path;
}

std::vector<std::string> openpanel(const std::string& title, const std::string& message,
                                   const std::string& typelist, bool multipleselection, bool files,
                                   bool folders) {
  (void)multipleselection;  // the desktop hands back one item
  PlatformPanelRequest request;
  request.save = false;
  request.prompt = folders ? chooseprompt : openprompt;
  request.chooseFiles = files;
  request.chooseDirectories = folders;
  request.title = title;
  request.message = message;
  if (!typelist.empty()) request.fileTypes = splittypes(typelist);
  std::optional<std::string> chosen = platform_backend()->runPanel(request);
  if (!chosen) return {};
  return {panelpathform(*chosen)};
}

std::string savepanel(const std::string& proposedname, const std::string& title,
                      const std::string& message, const std::string& typelist) {
  PlatformPanelRequest request;
  request.save = true;
  request.prompt = "Sichern";
  request.nameFieldLabel = "Sichern unter:";
  request.title = title;
  request.message = message;
  request.fileName = proposedname;
  // An empty list allows every type, as does the one empty item it splits into.
  if (!typelist.empty()) request.fileTypes = splittypes(typelist);
  request.allowOtherFileTypes = true;
  std::optional<std::string> chosen = platform_backend()->runPanel(request);
  if (!chosen || chosen->empty()) return "";
  return panelpathform(*chosen);
}

std::string openpanelmain(const std::string& title, const std::string& message,
                          const std::string& typelist, bool files, bool folders) {
  std::vector<std::string> paths = onmainthread<std::vector<std::string>>(
      [=] { return openpanel(title, message, typelist, false, files, folders); });
  return paths.empty() ? "" : paths.front();
}

std::string savepanelmain(const std::string& proposedname, const std::string& title,
                          const std::string& message, const std::string& typelist) {
  return onmainthread<std::string>([=] { return savepanel(proposedname, title, message, typelist); });
}

}  // namespace tav

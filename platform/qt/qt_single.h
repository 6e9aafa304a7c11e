// One running copy of the desktop application per user and display. The
// first copy listens on a local socket named after the user and the display;
// a later start hands the files named on its command line to it and ends.
// A socket file left behind by a copy that ended without closing it (a
// crash) does not block a start: nobody answers on it, so it is replaced.
// A socket's address holds only 107 bytes; a longer path is reached through a
// descriptor of its folder, so a long runtime or temporary folder works too.
//
//   SingleCopy copy(qt_singleCopyPath(QGuiApplication::platformName()));
//   switch (copy.claim(files, [](const QStringList& f) { /* open them */ })) { ... }
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace tav {

// The socket's path for this user and the display of Qt's platform
// ("xcb", "wayland"; QGuiApplication::platformName()): in the user's runtime
// folder (XDG_RUNTIME_DIR), else the temporary folder. Empty on a platform
// without a display to share (offscreen), where every start runs as a copy
// of its own.
QString qt_singleCopyPath(const QString& platform);

class SingleCopy {
 public:
  enum class Claim {
    running,     // this is the running copy (or one of its own: no path)
    handedOver,  // the running copy took the files; this start ends
    noAnswer,    // a running copy took the connection but did not answer
  };
  using HandOver = std::function<void(const QStringList& files)>;

  explicit SingleCopy(QString path);
  ~SingleCopy();
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;

  // Needs the application object. As the running copy, each later start's
  // files reach onHandOver on the main thread, also an empty list.
  Claim claim(const QStringList& files, HandOver onHandOver);

 private:
  bool handOver(QLocalSocket& socket, const QStringList& files);
  void serve(QLocalSocket* socket);

  QString path_;
  QLocalServer* server_ = nullptr;
  int serverFolder_ = -1;  // the folder the server's name goes through, or -1
  HandOver onHandOver_;
};

}  // namespace tav

// One running copy per user and display. See qt_single.h.
//
// The hand-over: the later start sends a tag and its file list in a
// QDataStream; the running copy answers with one byte once it has taken
// them, so the later start ends only after its files have arrived.
#include "platform/qt/qt_single.h"

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

namespace tav {

namespace {

constexpr quint32 kHandOverTag = 0x54415631;  // "TAV1"
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;
constexpr qint64 kMaxMessage = 1 << 20;  // file lists longer than this are no hand-over

QString runtimeFolder() {
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QFileInfo info(runtime);
  if (!runtime.isEmpty() && info.isDir() && info.isWritable()) return runtime;
  return QDir::tempPath();
}

// The name the socket at path is reached by. A socket's address holds only
// 107 bytes, and the listening side binds a temporary name beside it first:
// a longer path goes through a descriptor of its folder (/proc/self/fd/N/
// and the file's name), which *folder then holds and its user closes once
// the name is no longer used. A short path is used as it is, *folder -1.
QString socketName(const QString& path, int* folder) {
  *folder = -1;
  constexpr qsizetype kRoomForTemporaryName = 40;
  if (path.toLocal8Bit().size() + kRoomForTemporaryName < qsizetype(sizeof(sockaddr_un{}.sun_path))) return path;
  const QFileInfo info(path);
  *folder = ::open(info.absolutePath().toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (*folder < 0) return path;  // fails as the long name would
  return "/proc/self/fd/" + QString::number(*folder) + "/" + info.fileName();
}

void closeFolder(int* folder) {
  if (*folder >= 0) ::close(*folder);
  *folder = -1;
}

}  // namespace

QString qt_singleCopyPath(const QString& platform) {
  QString display;
  if (platform == "xcb") {
    display = qEnvironmentVariable("DISPLAY");
    // ":0" and ":0.0" are one display: the screen number goes.
    display.remove(QRegularExpression("\\.[0-9]+$"));
  } else if (platform.startsWith("wayland")) {
    display = qEnvironmentVariable("WAYLAND_DISPLAY");
  }
  if (display.isEmpty()) return {};
  display.replace(QRegularExpression("[^A-Za-z0-9._-]"), "_");
  return runtimeFolder() + "/tavolia-" + QString::number(::getuid()) + "-" + display;
}

SingleCopy::SingleCopy(QString path) : path_(std::move(path)) {}

SingleCopy::~SingleCopy() {
  delete server_;  // closing removes the socket file, through the folder's name
  closeFolder(&serverFolder_);
}

SingleCopy::Claim SingleCopy::claim(const QStringList& files, HandOver onHandOver) {
  if (path_.isEmpty()) return Claim::running;
  // In a shared temporary folder another user could have taken the name:
  // this start then neither hands files to it nor listens.
  QFileInfo existing(path_);
  if (existing.exists() && existing.ownerId() != ::getuid()) return Claim::running;
  // Two starts at once must not both take the name: the one holding the
  // lock decides, the other finds its server then. A lock left by a copy
  // that died is taken over.
  QLockFile lock(path_ + ".lock");
  lock.tryLock(kConnectMs);
  {
    int folder = -1;
    QLocalSocket socket;
    socket.connectToServer(socketName(path_, &folder));
    const bool connected = socket.waitForConnected(kConnectMs);
    closeFolder(&folder);  // a connected socket no longer needs its name
    if (connected) {
      if (lock.isLocked()) lock.unlock();
      return handOver(socket, files) ? Claim::handedOver : Claim::noAnswer;
    }
  }
  // Nobody listens: whatever socket file is there is stale.
  QLocalServer::removeServer(path_);
  server_ = new QLocalServer;
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  onHandOver_ = std::move(onHandOver);
  if (!server_->listen(socketName(path_, &serverFolder_))) {
    // No socket: this copy runs on its own, later starts too.
    delete server_;
    server_ = nullptr;
    closeFolder(&serverFolder_);
    return Claim::running;
  }
  QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) serve(s);
  });
  return Claim::running;
}

bool SingleCopy::handOver(QLocalSocket& socket, const QStringList& files) {
  QByteArray message;
  {
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kHandOverTag << files;
  }
  socket.write(message);
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(kAnswerMs)) return false;
  return true;
}

void SingleCopy::serve(QLocalSocket* socket) {
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto stream = std::make_shared<QDataStream>(socket);
  stream->setVersion(QDataStream::Qt_6_0);
  auto read = [this, socket, stream] {
    stream->startTransaction();
    quint32 tag = 0;
    QStringList files;
    *stream >> tag >> files;
    if (!stream->commitTransaction()) {
      // Incomplete so far; a stream that can never be a hand-over ends.
      if (stream->status() != QDataStream::ReadPastEnd || socket->bytesAvailable() > kMaxMessage)
        socket->abort();
      return;
    }
    if (tag != kHandOverTag) {
      socket->abort();
      return;
    }
    socket->write("k", 1);
    socket->flush();
    socket->disconnectFromServer();
    if (onHandOver_) onHandOver_(files);
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
  if (socket->state() != QLocalSocket::ConnectedState) {
    socket->deleteLater();  // gone before it was served
  } else if (socket->bytesAvailable() > 0) {
    read();
  }
}

}  // namespace tav

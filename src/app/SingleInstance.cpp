#include "app/SingleInstance.h"

#include "appstate/App.h"
#include "platform/DebugLog.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>
#include <utility>

namespace {

// The first word of every request, so that anything else that reaches the
// socket is dropped unread.
constexpr quint32 kRequestMark = 0x43484831;   // "CHH1"
// A request names files, not data: one that grows past this is dropped.
constexpr qint64 kLargestRequest = 4 << 20;
// How long a later start waits for the running program to take its files.
constexpr int kAnswerMs = 30000;
constexpr int kConnectMs = 3000;

// Hands the files over; true when the running program has them (or, busy,
// will read them once it is free).
bool handOver(const QString &path, const QStringList &files, bool *reached)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    *reached = socket.waitForConnected(kConnectMs);
    if (!*reached)
        return false;
    const QByteArray request = SingleInstance::RequestBytes(files);
    qint64 written = 0;
    while (written < request.size()) {
        const qint64 n = socket.write(request.constData() + written, request.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConnectMs))
            return false;
    // The running program confirms with one byte once it holds the request.
    // A program busy with a long piece of work (a large import) confirms
    // later; the request waits in the socket until then, so it counts as
    // handed over either way.
    if (socket.bytesAvailable() == 0)
        socket.waitForReadyRead(kAnswerMs);
    socket.disconnectFromServer();
    return true;
}

}   // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) { }

QByteArray SingleInstance::RequestBytes(const QStringList &files)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kRequestMark << files;
    return request;
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketPath()
{
    const QString given = qEnvironmentVariable("COINHARBOR_INSTANCE_SOCKET");
    if (!given.isEmpty())
        return given;
    // Qt makes the runtime folder the user's alone (mode 0700) when it has
    // to create it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    return QDir(runtime).filePath(QStringLiteral("coinharbor-%1.socket").arg(::getuid()));
}

SingleInstance::Role SingleInstance::Start(const QStringList &files)
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return Role::Alone;
    QDir().mkpath(QFileInfo(path).absolutePath());

    QStringList absolute;
    for (const QString &f : files)
        absolute << QFileInfo(f).absoluteFilePath();

    // One start at a time decides; a lock left by a start that died is
    // taken over by QLockFile itself.
    // A start that cannot get the lock in time (one that hangs holds it)
    // decides on its own.
    QLockFile decide(path + QStringLiteral(".lock"));
    decide.setStaleLockTime(10000);
    decide.tryLock(10000);

    bool reached = false;
    if (handOver(path, absolute, &reached))
        return Role::HandedOver;
    // A program answered but the request did not get through: its socket is
    // not taken from it; this start runs on its own.
    if (reached)
        return Role::Alone;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered: a socket file there was left by a program that
    // crashed, and is taken over.
    if (!m_server->listen(path)) {
        QLocalServer::removeServer(path);
        if (!m_server->listen(path)) {
            AppDebug(QStringLiteral("Cannot listen for later starts: ") + m_server->errorString());
            delete m_server;
            m_server = nullptr;
            return Role::Alone;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
    return Role::Listening;
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->property("done").toBool())
        return;
    if (socket->bytesAvailable() > kLargestRequest) {
        socket->setProperty("done", true);
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 mark = 0;
    in >> mark;
    if (in.status() == QDataStream::Ok && mark != kRequestMark) {
        socket->setProperty("done", true);
        socket->abort();
        return;
    }
    QStringList files;
    in >> files;
    if (!in.commitTransaction()) {
        if (in.status() == QDataStream::ReadCorruptData) {
            socket->setProperty("done", true);
            socket->abort();
        }
        return;   // the rest is still on its way
    }
    socket->setProperty("done", true);
    socket->write("K", 1);
    socket->flush();
    if (m_accepting)
        carryOut(files);
    else
        m_held.append(files);
}

void SingleInstance::Accept(std::function<void(const QString &)> open)
{
    m_open = std::move(open);
    m_accepting = true;
    const QList<QStringList> held = std::exchange(m_held, {});
    for (const QStringList &files : held)
        carryOut(files);
}

void SingleInstance::carryOut(const QStringList &files)
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Files handed over by a later start: ") + QString::number(files.size()));
    const QVector<QWidget *> before = app.Windows();
    for (const QString &f : files)
        if (m_open)
            m_open(f);
    // The last window this request opened, or else the document window in
    // front.
    QWidget *front = nullptr;
    for (QWidget *w : app.Windows())
        if (!before.contains(w))
            front = w;
    if (!front)
        for (QWidget *w : app.OpenWindows())
            if (app.IsDocumentWindow && app.IsDocumentWindow(w)) {
                front = w;
                break;
            }
    BringToFront(front);
}

void BringToFront(QWidget *w)
{
    if (!w)
        return;
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
}

#include "app/SingleInstance.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/Transit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The first word of every request, so that anything else that reaches the
// socket is dropped unread.
constexpr quint32 kRequestMark = 0x43484832;   // "CHH2"
// The running program's answer once it holds a whole request, and the later
// start's reply that it got the answer and ends as handed over: only then
// are the files opened, so a start that gave up waiting never has its files
// opened behind its back.
constexpr char kAnswer = 'K';
constexpr char kGo = 'G';

int timeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("COINHARBOR_INSTANCE_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : SingleInstance::kAnswerMs;
}

void warn(const QString &text)
{
    AppDebug(text);
    qWarning("%s", qPrintable(text));
}

enum class Outcome { Taken, Nobody, Silent, Foreign };

bool writeWhole(QLocalSocket &socket, const QByteArray &bytes, int ms)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(ms))
            return false;
    return true;
}

// Hands the files over to the program listening at `path`.
Outcome handOver(const QString &path, const QList<QByteArray> &files, int ms)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ms)) {
        // No socket, or one nobody listens on (a crashed program's): this
        // start may take its place. Anything else is a program that is
        // there but does not take the call.
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
                   ? Outcome::Nobody
                   : Outcome::Silent;
    }
    // The file names go to this user's own program only.
    if (!SingleInstance::IsOwnUser(SingleInstance::PeerUser(socket.socketDescriptor()))) {
        socket.abort();
        return Outcome::Foreign;
    }
    if (!writeWhole(socket, SingleInstance::RequestBytes(files), ms))
        return Outcome::Silent;
    QDeadlineTimer deadline(ms);
    while (socket.bytesAvailable() == 0 && !deadline.hasExpired())
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kAnswer)
        return Outcome::Silent;
    if (!writeWhole(socket, QByteArray(1, kGo), ms))
        return Outcome::Silent;
    socket.disconnectFromServer();
    return Outcome::Taken;
}

quint32 readNumber(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

}   // namespace

// Takes a connection only from this user's own programs, and only while few
// are held; any other is closed before anything is read from it.
class SingleInstance::Server : public QLocalServer {
public:
    explicit Server(SingleInstance *owner) : QLocalServer(owner), m_owner(owner) { }

protected:
    void incomingConnection(quintptr descriptor) override
    {
        if (!IsOwnUser(PeerUser(qintptr(descriptor)))) {
            AppDebug(QStringLiteral("Refused a later start of another user."));
            ::close(int(descriptor));
            return;
        }
        if (m_owner->m_callers.size() >= kMostCallers) {
            AppDebug(QStringLiteral("Refused a later start: too many at once."));
            ::close(int(descriptor));
            return;
        }
        // Made and announced at once: newConnection admits it before the
        // next one is counted.
        QLocalServer::incomingConnection(descriptor);
    }

private:
    SingleInstance *m_owner;
};

// What the running program knows of one connection.
struct SingleInstance::Caller : QObject {
    using QObject::QObject;
    QByteArray buffer;
    QList<QByteArray> files;
    bool answered = false;
    QTimer timer;
};

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) { }

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::RequestBytes(const QList<QByteArray> &files)
{
    QByteArray request;
    AppendNumber(request, quint32(kRequestMark), ByteOrder::BigEndian);
    AppendNumber(request, quint32(files.size()), ByteOrder::BigEndian);
    for (const QByteArray &f : files) {
        AppendNumber(request, quint32(f.size()), ByteOrder::BigEndian);
        request += f;
    }
    return request;
}

SingleInstance::Parse SingleInstance::ParseRequest(const QByteArray &bytes, QList<QByteArray> *files,
                                                   qsizetype *used)
{
    files->clear();
    if (bytes.size() > kLargestRequest)
        return Parse::Refused;
    if (bytes.size() < 4)
        return Parse::Partial;
    if (readNumber(bytes, 0) != kRequestMark)
        return Parse::Refused;
    if (bytes.size() < 8)
        return Parse::Partial;
    qsizetype at = 8;
    const quint32 count = readNumber(bytes, 4);
    // Every name takes at least its 4-byte length.
    if (qint64(count) > kMostNames || qint64(count) * 4 > kLargestRequest - at)
        return Parse::Refused;
    for (quint32 i = 0; i < count; ++i) {
        if (bytes.size() < at + 4)
            return Parse::Partial;
        const quint32 length = readNumber(bytes, at);
        at += 4;
        const qint64 namesLeft = qint64(count - i - 1) * 4;
        if (qint64(length) > kLongestName || qint64(length) > kLargestRequest - at - namesLeft)
            return Parse::Refused;
        if (bytes.size() < at + qsizetype(length))
            return Parse::Partial;
        files->append(bytes.mid(at, length));
        at += length;
    }
    *used = at;
    return Parse::Whole;
}

QString SingleInstance::SocketPath()
{
    return SocketPath(QGuiApplication::platformName());
}

QString SingleInstance::SocketPath(const QString &platform)
{
    const QString given = qEnvironmentVariable("COINHARBOR_INSTANCE_SOCKET");
    if (!given.isEmpty())
        return given;
    // Qt makes the runtime folder the user's alone (mode 0700) when it has
    // to create it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    // The display's name may hold ':' and '/' (a Wayland socket's path):
    // it goes into the file name escaped.
    const QByteArray display = QUrl::toPercentEncoding(DisplayName(platform));
    return QDir(runtime).filePath(
        QStringLiteral("coinharbor-%1-%2.socket").arg(::getuid()).arg(QString::fromLatin1(display)));
}

QString SingleInstance::DisplayName(const QString &platform)
{
    // The desktop session, not the platform this copy draws with: a copy
    // started as an X program on a Wayland desktop (through its X server)
    // shows its windows on the same desktop as one running natively there,
    // and both see the session's WAYLAND_DISPLAY.
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return wayland;
    // ":0" and ":0.0" are one display: its screens are one desk.
    QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    if (!display.isEmpty())
        return display;
    // A compositor's clients find it as "wayland-0" when nothing is set.
    if (platform == QLatin1String("wayland"))
        return QStringLiteral("wayland-0");
    return platform;
}

bool SingleInstance::IsPrivateFolder(const QString &folder, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return fail(QStringLiteral("it cannot be read"));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("it belongs to another user"));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return fail(QStringLiteral("other users can write to it"));
    return true;
}

std::optional<uid_t> SingleInstance::PeerUser(qintptr descriptor)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
        || length != sizeof peer)
        return std::nullopt;
    return peer.uid;
}

bool SingleInstance::IsOwnUser(std::optional<uid_t> peer)
{
    return peer && *peer == ::geteuid();
}

SingleInstance::Role SingleInstance::Start(const QList<QByteArray> &files)
{
    m_timeoutMs = timeoutMs();
    const QString path = SocketPath();
    if (path.isEmpty())
        return Role::Alone;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QString why;
    if (!IsPrivateFolder(folder, &why)) {
        warn(QStringLiteral("Not handing over to or listening for other starts at %1: %2.").arg(path, why));
        return Role::Alone;
    }

    // A name no file can have would have the whole request refused: it
    // stays here, with a message of this start's own.
    QList<QByteArray> names;
    m_notHandedOver.clear();
    for (const QByteArray &name : files) {
        if (name.size() > kLongestName)
            m_notHandedOver << name;
        else
            names << name;
    }

    // One start at a time decides; a lock left by a start that died is
    // taken over by QLockFile itself.
    // A start that cannot get the lock in time (one that hangs holds it)
    // decides on its own.
    QLockFile decide(path + QStringLiteral(".lock"));
    decide.setStaleLockTime(10000);
    decide.tryLock(10000);

    // As many requests as the names need; a start without names still
    // sends one, which brings the running program to the front.
    Outcome outcome = Outcome::Taken;
    for (qsizetype from = 0; outcome == Outcome::Taken && (from == 0 || from < names.size());
         from += kMostNames) {
        const Outcome sent = handOver(path, names.mid(from, kMostNames), m_timeoutMs);
        // Once the running program took a request, it is there: any later
        // failure means it did not answer.
        outcome = from > 0 && sent != Outcome::Taken ? Outcome::Silent : sent;
    }
    switch (outcome) {
    case Outcome::Taken:
        return Role::HandedOver;
    case Outcome::Silent:
        return Role::NoAnswer;
    case Outcome::Foreign:
        // Not ours to take over or to talk to.
        warn(QStringLiteral("Not handing over to %1: it belongs to another user.").arg(path));
        return Role::Alone;
    case Outcome::Nobody:
        break;
    }

    m_server = new Server(this);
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
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            admit(socket);
    });
    return Role::Listening;
}

void SingleInstance::admit(QLocalSocket *socket)
{
    m_callers.append(socket);
    auto *caller = new Caller(socket);
    caller->setObjectName(QStringLiteral("caller"));
    // A caller that does not finish its request in time is dropped, so that
    // idle connections cannot pile up.
    caller->timer.setSingleShot(true);
    connect(&caller->timer, &QTimer::timeout, this, [this, socket] {
        // What arrived meanwhile counts (a program that was busy reads late).
        if (m_callers.contains(socket) && socket->bytesAvailable() == 0)
            socket->waitForReadyRead(0);
        if (m_callers.contains(socket)) {
            AppDebug(QStringLiteral("Dropped a later start that did not finish its request in time."));
            drop(socket);
        }
    });
    caller->timer.start(m_timeoutMs);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    readFrom(socket);
}

void SingleInstance::drop(QLocalSocket *socket)
{
    if (!m_callers.removeOne(socket))
        return;
    if (auto *caller = socket->findChild<Caller *>(QStringLiteral("caller"), Qt::FindDirectChildrenOnly))
        caller->timer.stop();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (!m_callers.contains(socket))
        return;
    auto *caller = socket->findChild<Caller *>(QStringLiteral("caller"), Qt::FindDirectChildrenOnly);
    if (!caller) {
        drop(socket);
        return;
    }
    if (caller->answered) {
        // The later start's go, and nothing more.
        const QByteArray go = socket->read(2);
        if (go.isEmpty())
            return;
        if (go != QByteArray(1, kGo)) {
            drop(socket);
            return;
        }
        m_waiting.append(caller->files);
        drop(socket);
        scheduleCarryOut();
        return;
    }
    // Never more than one byte past the largest request is kept.
    caller->buffer += socket->read(kLargestRequest + 1 - caller->buffer.size());
    QList<QByteArray> files;
    qsizetype used = 0;
    switch (ParseRequest(caller->buffer, &files, &used)) {
    case Parse::Partial:
        return;   // the rest is on its way, or the timer ends the wait
    case Parse::Refused:
        AppDebug(QStringLiteral("Dropped a request from a later start that was no request or beyond its bounds."));
        drop(socket);
        return;
    case Parse::Whole:
        break;
    }
    // The later start waits for the answer before it says more.
    if (used != caller->buffer.size()) {
        drop(socket);
        return;
    }
    caller->files = files;
    caller->buffer.clear();
    caller->answered = true;
    caller->timer.start(m_timeoutMs);
    socket->write(QByteArray(1, kAnswer));
    socket->flush();
}

void SingleInstance::scheduleCarryOut()
{
    if (!m_accepting || m_scheduled)
        return;
    m_scheduled = true;
    // From the event loop, never inside the socket's signal.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            carryOutWaiting();
        },
        Qt::QueuedConnection);
}

void SingleInstance::Accept(std::function<void(const QString &)> open)
{
    m_open = std::move(open);
    m_accepting = true;
    carryOutWaiting();
}

void SingleInstance::carryOutWaiting()
{
    // A request that comes while another's messages are up waits for it: a
    // file is never opened from inside the opening of another.
    if (m_carrying || !m_accepting)
        return;
    // While a data file's bytes travel (a slow share), the window's thread
    // waits for them in an event loop of its own: a request waits too.
    if (Carrying()) {
        QTimer::singleShot(100, this, [this] { carryOutWaiting(); });
        return;
    }
    m_carrying = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_carrying};
    while (!m_waiting.isEmpty())
        carryOut(m_waiting.takeFirst());
}

void SingleInstance::carryOut(const QList<QByteArray> &files)
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Files handed over by a later start: ") + QString::number(files.size()));
    const SortedFileNames names = SortFileNames(files);
    const QVector<QWidget *> before = app.Windows();
    for (const QString &f : names.usable)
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
    SayRefused(names.refused);
}

int SayNotHandedOver(const QList<QByteArray> &files)
{
    Interaction::current().message(
        files.isEmpty() ? QStringLiteral("Coinharbor is already running but did not answer. Please try again in a "
                                         "moment.")
                        : QStringLiteral("Coinharbor is already running but did not answer, so the files were not "
                                         "opened. Please try again in a moment."),
        nullptr, MessageIcon::Caution);
    return 1;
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

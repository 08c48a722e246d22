#pragma once
// One program per user and display: a later start hands its files to the
// program that already runs on its display and ends, as a file manager's
// "Open with" expects.
//
// The first start listens on a local socket that only its user can reach
// (in the user's private runtime folder, the socket itself owner-only). A
// later start connects, sends its files' absolute names (the bytes it was
// given) and waits for the running program's answer; on it, it says "go"
// and ends. The running program takes a request only from its own user,
// bounded in size and time, and opens its files only once the whole request
// is read, answered and confirmed: from the event loop, never inside the
// socket's own signal, so the messages that opening shows (and the nested
// event loops they run) never meet a socket that goes away under them. It
// opens each file with App_Event_OpenDocument (the lock rule, the question
// about a same-named ".xml" file, a window each), one request after the
// other, and comes to the front, or, for a start without files, just comes
// to the front. A name whose bytes do not read as text is refused with a
// message (app/FileNames.h). A socket left by a program that crashed
// answers nobody: the next start removes it and listens itself. Deciding
// between handing over and listening is done under a lock file, so two
// starts at the same moment never both listen.
//
// COINHARBOR_INSTANCE_SOCKET names the socket instead (a path, whose folder
// must be the user's own and writable by nobody else), so tests and a second
// installation can keep programs apart. COINHARBOR_INSTANCE_TIMEOUT_MS sets
// both waits below (tests).

#include "app/FileNames.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a start should do.
    enum class Role {
        HandedOver,   // another program runs and has the files: end now
        Listening,    // this is the program: it listens for later starts
        Alone,        // neither is safe or possible: run without
        NoAnswer,     // a program runs but did not take the files in time
    };

    // How long a later start waits for the running program's answer, and how
    // long the running program waits for a whole request (and its "go").
    static constexpr int kAnswerMs = 5000;
    // A request names files, not data: at most kMostNames names, each no
    // longer than a file's name can be, so the largest request (about 1 MB)
    // is read whole and checked before anything is done, and one request
    // never holds the running program long. A request beyond these is dropped
    // unread, with nothing made for it; a later start with more names (a
    // command line can hold thousands) sends them in several requests.
    static constexpr qint64 kMostNames = 256;
    static constexpr qint64 kLongestName = kLongestFileName;
    static constexpr qint64 kLargestRequest = 8 + kMostNames * (4 + kLongestName);
    // Connections held at once; more are closed as they come.
    static constexpr int kMostCallers = 8;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `files` to a running program, or else starts listening. They go
    // as given, so a start makes them absolute first (AbsoluteFileName), once
    // for the program it hands them to and for itself. Requests that arrive
    // are held until Accept() is called.
    Role Start(const QList<QByteArray> &files);

    // From now on requests are carried out: those held first, in the order
    // they came. `open` opens one file (App_Event_OpenDocument); names that
    // do not read as text are refused with one message; then the last window
    // a request opened, or else the front document window, comes to the
    // front. A request that arrives while one is being carried out (its
    // messages up) waits for it.
    void Accept(std::function<void(const QString &path)> open);

    // Connections held now (tests).
    int Callers() const { return int(m_callers.size()); }

    // The names a later start did not hand over because no file can have
    // them (longer than a file's name can be); its own message names them.
    const QList<QByteArray> &NotHandedOver() const { return m_notHandedOver; }

    // A request as a later start sends it: a mark, the count of names, and
    // each name's length and bytes (big-endian 32-bit numbers).
    static QByteArray RequestBytes(const QList<QByteArray> &files);
    enum class Parse { Whole, Partial, Refused };
    // Reads a request from what has arrived. The count is checked against
    // kMostNames and every length against kLongestName and the bytes that
    // can still follow in a request of at most kLargestRequest, before
    // anything is made for it. Whole: *files holds the names and *used the
    // request's length.
    static Parse ParseRequest(const QByteArray &bytes, QList<QByteArray> *files, qsizetype *used);

    // The socket's path: COINHARBOR_INSTANCE_SOCKET, or "coinharbor-<user
    // id>-<display>.socket" in the user's runtime folder, so each display
    // the user has (a remote session beside the local one) runs a program
    // of its own and a start hands its files to the program it can see.
    static QString SocketPath();
    // The same for a program of `platform` (Qt's platform name).
    static QString SocketPath(const QString &platform);
    // The desktop session a program of `platform` (Qt's platform name) shows
    // on, whichever platform it uses: the Wayland display where one is set
    // (an X program on a Wayland desktop shares it), else the X display
    // without its screen, else the platform's own name.
    static QString DisplayName(const QString &platform);
    // Whether the socket's folder is safe: owned by this user and writable by
    // nobody else (another user could put a socket of theirs there). *why
    // says what is wrong.
    static bool IsPrivateFolder(const QString &folder, QString *why = nullptr);
    // The user at the other end of a connected local socket; nothing when the
    // system does not say.
    static std::optional<uid_t> PeerUser(qintptr descriptor);
    // Whether that user is this program's own.
    static bool IsOwnUser(std::optional<uid_t> peer);

private:
    class Server;
    struct Caller;

    void admit(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void scheduleCarryOut();
    void carryOutWaiting();
    void carryOut(const QList<QByteArray> &files);

    Server *m_server = nullptr;
    QList<QLocalSocket *> m_callers;
    QList<QList<QByteArray>> m_waiting;
    bool m_accepting = false;
    bool m_carrying = false;
    bool m_scheduled = false;
    int m_timeoutMs = kAnswerMs;
    std::function<void(const QString &)> m_open;
    QList<QByteArray> m_notHandedOver;
};

// Brings a window to the front: shown, not minimised, raised and active.
void BringToFront(class QWidget *w);

// A later start whose files the running program did not take: says so, and
// gives the start's exit status (not 0).
int SayNotHandedOver(const QList<QByteArray> &files);

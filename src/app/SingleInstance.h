#pragma once
// One program per user: a later start hands its files to the program that
// already runs and ends, as a file manager's "Open with" expects.
//
// The first start listens on a local socket that only its user can reach
// (in the user's private runtime folder, the socket itself owner-only). A
// later start connects, sends its files' absolute paths and waits for the
// running program to confirm it has them; the running program opens each
// with App_Event_OpenDocument (the lock rule, the question about a
// same-named ".xml" file, a window each) and comes to the front, or, for a
// start without files, just comes to the front. A socket left by a program
// that crashed answers nobody: the next start removes it and listens itself.
// Deciding between handing over and listening is done under a lock file, so
// two starts at the same moment never both listen.
//
// COINHARBOR_INSTANCE_SOCKET names the socket instead (a path), so tests and
// a second installation can keep programs apart.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a start should do.
    enum class Role {
        HandedOver,   // another program runs and has the files: end now
        Listening,    // this is the program: it listens for later starts
        Alone,        // neither worked (no runtime folder, say): run without
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `files` (made absolute against the current folder) to a running
    // program, or else starts listening. Requests that arrive are held until
    // Accept() is called.
    Role Start(const QStringList &files);

    // From now on requests are carried out: those held first, in the order
    // they came. `open` opens one file (App_Event_OpenDocument); then the
    // last window a request opened, or else the front document window, comes
    // to the front.
    void Accept(std::function<void(const QString &path)> open);

    // A request as a later start sends it.
    static QByteArray RequestBytes(const QStringList &files);

    // The socket's path: COINHARBOR_INSTANCE_SOCKET, or "coinharbor-<user
    // id>.socket" in the user's runtime folder.
    static QString SocketPath();

private:
    void readRequest(QLocalSocket *socket);
    void carryOut(const QStringList &files);

    QLocalServer *m_server = nullptr;
    QList<QStringList> m_held;
    bool m_accepting = false;
    std::function<void(const QString &)> m_open;
};

// Brings a window to the front: shown, not minimised, raised and active.
void BringToFront(class QWidget *w);

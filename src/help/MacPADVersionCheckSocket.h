#pragma once
// The version-file client: fetches the version file with an HTTP GET, reads
// it (versionfile/VersionFile.h) and ends every check with one Finished(code). Only
// code 1 (nothing to check) is raised before CheckVersion returns; every other
// outcome arrives through the event loop.
//
// A check always ends: a lost connection is a socket error like any other,
// a server that sends nothing within the time-out ends the check with the
// error outcome, and a body larger than BodyCap is refused without being
// read further. Redirections follow Qt's default (never from https to http);
// a redirection that leads nowhere (a loop, or from https to http) is a failed
// connection, not a page.

#include "versionfile/VersionFile.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class MacPADVersionCheckSocket : public QObject {
    Q_OBJECT
public:
    explicit MacPADVersionCheckSocket(QObject *parent = nullptr);
    ~MacPADVersionCheckSocket() override;

    static constexpr qint64 BodyCap = VersionFileCap;
    static constexpr int DefaultTimeoutMs = 30000;

    // Starts a check of the version file at url against the running version.
    void CheckVersion(const QString &url, const QString &currentVersion);

    QString NewVersion() const { return pNewVersion; }
    QString ReleaseNotes() const { return pReleaseNotes; }
    QString ProductPageURL() const { return pProductPageURL; }
    QString ErrorMessage() const { return pErrorMessage; }
    // The download address at index (from 0); empty text outside the list.
    QString DownloadURL(int index) const;
    int DownloadURLCount() const { return int(pDownloadURLs.size()); }

    // The message of a failed connection: "Socket error " and Qt's network
    // error number, then, where the number tells it, why in plain words
    // ("Socket error 1: could not reach the server").
    static QString SocketErrorText(int code);

    // How long a check may wait for the whole answer (tests shorten it).
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    bool Running() const { return m_reply != nullptr; }

signals:
    void Finished(int code);

protected:
    // Ends a check with that outcome: keeps the message, closes the
    // connection and raises Finished.
    void returnError(int code, const QString &message);
    // The connection failed; `code` is Qt's network error number.
    void Event_Error(int code);
    // The server answered with a status and a body.
    void Event_PageReceived(const QString &url, int status, const QByteArray &content);

    QString pNewVersion;
    QString pCurrentVersion;
    QString pReleaseNotes;
    QString pErrorMessage;
    QString pProductPageURL;
    QStringList pDownloadURLs;

private:
    void close();
    void readSome();
    void replyFinished();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_timer;
    int m_timeoutMs = DefaultTimeoutMs;
};

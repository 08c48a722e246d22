/*
 * Runs one version check at a time over Qt networking. CheckVersion resets the results and starts
 * a GET, readSome gathers the body up to one byte past BodyCap, and replyFinished turns the answer
 * into either a page for ReadVersionPage or a network error. Every ending, including the
 * single-shot timer's, goes through returnError, which stores the message, closes the reply and
 * emits Finished once. close detaches and aborts the reply so that nothing from it arrives later.
 */
#include "help/MacPADVersionCheckSocket.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // The timer starts with the request and is not restarted by incoming data, so it bounds the
    // whole answer rather than a silence.
    connect(&m_timer, &QTimer::timeout, this,
            [this] { returnError(VersionSocketError, QStringLiteral("The server did not answer in time")); });
}

MacPADVersionCheckSocket::~MacPADVersionCheckSocket()
{
    // Closing does not emit Finished, so a check still running at destruction ends without one.
    close();
}

QString MacPADVersionCheckSocket::DownloadURL(int index) const
{
    return index >= 0 && index < pDownloadURLs.size() ? pDownloadURLs[index] : QString();
}

void MacPADVersionCheckSocket::CheckVersion(const QString &url, const QString &currentVersion)
{
    close();
    pCurrentVersion = currentVersion.toLower();
    pNewVersion.clear();
    pReleaseNotes.clear();
    pErrorMessage.clear();
    if (url.isEmpty()) {
        returnError(VersionNoCheck, QStringLiteral("URL was not given"));
        return;
    }
    if (currentVersion.isEmpty()) {
        returnError(VersionNoCheck, QStringLiteral("Current version was not given"));
        return;
    }
    m_body.clear();
    QNetworkRequest request {QUrl(url)};
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &MacPADVersionCheckSocket::readSome);
    connect(m_reply, &QNetworkReply::finished, this, &MacPADVersionCheckSocket::replyFinished);
    m_timer.start(m_timeoutMs);
}

void MacPADVersionCheckSocket::readSome()
{
    if (!m_reply)
        return;
    // Read no more than one byte past the cap: that is enough to refuse it.
    m_body += m_reply->read(BodyCap + 1 - m_body.size());
    // Example: with BodyCap bytes already held, the read asks for one more; any byte that arrives
    // then makes the size exceed the cap.
    if (m_body.size() > BodyCap)
        returnError(VersionBadFile, QStringLiteral("The version file is larger than 64 KB"));
}

void MacPADVersionCheckSocket::replyFinished()
{
    // Held in a local because readSome may end the check and null m_reply; deleteLater leaves the
    // object in place until control returns to the event loop.
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    readSome();
    if (!m_reply)
        return;   // refused for its size
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // An HTTP answer, whatever its status, is a page; no answer is an error,
    // and so is a redirection that was not followed to its end (its status
    // is the last redirection's, its body no version file).
    const bool redirectFailed =
        error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError;
    if (status.isValid() && !redirectFailed)
        Event_PageReceived(reply->url().toString(), status.toInt(), m_body);
    else
        Event_Error(error == QNetworkReply::NoError ? int(QNetworkReply::UnknownNetworkError) : int(error));
}

void MacPADVersionCheckSocket::Event_Error(int code)
{
    returnError(VersionSocketError, SocketErrorText(code));
}

QString MacPADVersionCheckSocket::SocketErrorText(int code)
{
    const char *reason = nullptr;
    switch (QNetworkReply::NetworkError(code)) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        reason = "could not reach the server";
        break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        reason = "the server closed the connection";
        break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        reason = "the server did not answer in time";
        break;
    case QNetworkReply::SslHandshakeFailedError:
        reason = "no secure connection to the server";
        break;
    case QNetworkReply::TooManyRedirectsError:
        reason = "the server redirects in a loop";
        break;
    case QNetworkReply::InsecureRedirectError:
        reason = "redirected from https to http, not followed";
        break;
    default:
        break;
    }
    QString text = QStringLiteral("Socket error ") + QString::number(code);
    if (reason)
        text += QStringLiteral(": ") + QString::fromLatin1(reason);
    return text;
}

void MacPADVersionCheckSocket::Event_PageReceived(const QString &, int status, const QByteArray &content)
{
    // The URL argument is unused; only the status, the body and the running version decide the
    // page.
    const VersionPage page = ReadVersionPage(status, content, pCurrentVersion);
    pNewVersion = page.newVersion;
    pReleaseNotes = page.releaseNotes;
    // Product and download addresses are taken only when page.pastVersion is set.
    if (page.pastVersion) {
        pProductPageURL = page.productPageURL;
        pDownloadURLs = page.downloadURLs;
    }
    // Success also ends through returnError, with the page's own code and message.
    returnError(page.code, page.message);
}

void MacPADVersionCheckSocket::returnError(int code, const QString &message)
{
    // The message is stored and the reply closed before the signal, so a slot can read
    // ErrorMessage, sees Running as false and may start a new check.
    pErrorMessage = message;
    close();
    emit Finished(code);
}

void MacPADVersionCheckSocket::close()
{
    m_timer.stop();
    if (QNetworkReply *reply = m_reply) {
        // Nulled and disconnected before abort, since abort can emit finished at once and must not
        // re-enter replyFinished; deleteLater is used because close may run inside the reply's own
        // signal.
        m_reply = nullptr;
        // No event of this request may arrive after the close.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

#pragma once
// A tiny HTTP server on 127.0.0.1 for the version check tests: it answers
// every GET with the status and body it was given, or misbehaves as told.
// It listens only while the object lives, on a port the system picks.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LocalHttpServer : public QObject {
public:
    // RedirectLoop: every request is sent to the address it asked for.
    enum class Mode { Answer, NeverAnswer, HangUp, Endless, RedirectLoop };

    LocalHttpServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                s->setParent(this);
                ++requests;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }

    bool listening() const { return server.isListening(); }
    QString url(const QString &path = QStringLiteral("/Coinharbor.plist")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray body;
    int requests = 0;
    QByteArray lastRequest;

private:
    void serve(QTcpSocket *s)
    {
        lastRequest += s->readAll();
        if (!lastRequest.contains("\r\n\r\n"))
            return;
        switch (mode) {
        case Mode::NeverAnswer:
            return;
        case Mode::HangUp:
            s->disconnectFromHost();
            return;
        case Mode::Answer:
            break;
        case Mode::RedirectLoop:
            s->write("HTTP/1.1 302 Found\r\nLocation: " + url().toLatin1()
                     + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        case Mode::Endless:
            // A body with no length that never ends: more follows each write.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + body);
            QObject::connect(s, &QTcpSocket::bytesWritten, this, [s] {
                if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 65536)
                    s->write(QByteArray(16384, ' '));
            });
            return;
        }
        const QByteArray reason = status == 200 ? "OK" : (status == 404 ? "Not Found" : "Status");
        s->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason
                 + "\r\n"
                   "Content-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server;
};

/*
 * Serves canned replies keyed by request path. Accepted sockets are parented to the server. The
 * bytes of each request build up in a socket property until the header ends; then the path is
 * logged in m_requests, one reply is written and the connection is closed.
 */
#include "FixtureHttpServer.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

FixtureHttpServer::FixtureHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString FixtureHttpServer::url(const QString &path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(port()).arg(path);
}

QString FixtureHttpServer::unreachableUrl(const QString &path)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:%1%2"_s.arg(port).arg(path);
}

void FixtureHttpServer::serve(QTcpSocket *socket)
{
    // A request may arrive over several readyRead signals, so the bytes are kept on the socket
    // between calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The answered flag keeps later bytes, such as a body, from producing a second reply.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // The request line "GET /a?x=1 HTTP/1.1" yields the path "/a?x=1", query included, as the
    // lookup key.
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = first.size() >= 2 ? QString::fromLatin1(first.at(1)) : QString();
    m_requests << path;
    const Reply reply = m_replies.value(path, m_default);
    if (reply.silent)
        return;
    const QByteArray reason = reply.status == 200 ? "OK" : reply.status == 404 ? "Not Found" : "Error";
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason +
                        "\r\nContent-Type: application/xml; charset=UTF-8\r\nContent-Length: " +
                        QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(answer);
    socket->disconnectFromHost();
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

using namespace Qt::StringLiterals;

// A small HTTP/1.1 server on a free loopback port for one test: each path answers what the test
// set (a status and a body, or nothing at all, to make the client wait out its time-out); any
// other path answers 404. It serves from the test's own event loop, so the test must let that
// loop run while a client waits (QTRY_*, QSignalSpy::wait, a child process waited on with
// events processed).
class FixtureHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool silent = false; // accept the request and never answer
    };

    FixtureHttpServer();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path) const;

    void setReply(const QString &path, const Reply &reply) { m_replies.insert(path, reply); }
    // What every path without a reply of its own answers (404 unless set).
    void setDefault(const Reply &reply) { m_default = reply; }
    void clear() { m_replies.clear(); }
    // The paths asked, oldest first.
    const QStringList &requests() const { return m_requests; }

    // A loopback address on which nothing listens (a server opened and closed again).
    static QString unreachableUrl(const QString &path);

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    Reply m_default{404, QByteArrayLiteral("<html><body>Not Found</body></html>"), false};
    QStringList m_requests;
};

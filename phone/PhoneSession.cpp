#include "PhoneSession.h"

#include <QTcpSocket>

namespace {
// A request is one statement; anything this long is not a request of the desktop.
constexpr qsizetype kMaxRequest = 16 * 1024 * 1024;
} // namespace

PhoneSession::PhoneSession(QTcpSocket *socket, PhoneServer::Role role, const Fault &fault,
                           PhoneServer *server)
    : QObject(server), m_socket(socket), m_role(role), m_fault(fault), m_server(server)
{
    m_socket->setParent(this);
    m_idle.setSingleShot(true);
    m_idle.setInterval(server->idleTimeoutMs());
    connect(&m_idle, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &PhoneSession::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { m_idle.start(); });
}

void PhoneSession::start()
{
    m_idle.start();
    if (m_fault.kind == Fault::Kind::NoGreeting) {
        finish();
        return;
    }
    m_socket->write(m_server->greeting(m_role));
    if (m_fault.kind == Fault::Kind::CloseAfterGreeting)
        finish();
}

void PhoneSession::onReadyRead()
{
    if (m_requestRead) {
        m_socket->readAll(); // one request per connection: the rest is not listened to
        return;
    }
    m_idle.start();
    m_buffer += m_socket->readAll();
    const qsizetype lf = m_buffer.indexOf('\n');
    if (lf < 0) {
        if (m_buffer.size() > kMaxRequest)
            m_socket->abort();
        return;
    }
    m_requestRead = true;
    QByteArray line = m_buffer.left(lf);
    if (line.endsWith('\r'))
        line.chop(1);
    m_buffer.clear();
    respond(QString::fromUtf8(line));
}

void PhoneSession::respond(const QString &request)
{
    // The request is carried out even when its answer is then spoiled: a phone that did the
    // work and lost the answer is the case the desktop must survive.
    const QByteArray answer = m_server->answer(m_role, request);
    switch (m_fault.kind) {
    case Fault::Kind::Garbage:
        send("%%garbage%%\n\n");
        break;
    case Fault::Kind::CloseMidAnswer: {
        // Cut inside the first line so that no line feed and no complete line arrive.
        const qsizetype lf = answer.indexOf('\n');
        const qsizetype n = qMin(answer.size() / 2, qMax<qsizetype>(0, lf - 1));
        send(answer.left(n));
        break;
    }
    case Fault::Kind::Delay:
        m_idle.stop(); // the delay is wanted, however long it is
        QTimer::singleShot(m_fault.delayMs, this, [this, answer] { send(answer); });
        break;
    default:
        send(answer);
    }
}

void PhoneSession::send(const QByteArray &bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write(bytes);
    finish();
}

void PhoneSession::finish()
{
    // Sends what is still buffered, then closes; disconnected() then deletes the session.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}

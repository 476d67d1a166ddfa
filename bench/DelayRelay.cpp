/*
 * Forwards TCP traffic from a loopback port to the target port on its own thread, holding each
 * chunk for the delay before writing it on. The constructor starts the thread, port() spins until
 * run() has tried to listen, and the destructor stops the event loop and joins the thread. Each
 * accepted client gets an upstream socket that it owns, so deleting the client also deletes the
 * upstream.
 */
#include "DelayRelay.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

DelayRelay::DelayRelay(quint16 targetPort, int delayMs) : m_target(targetPort), m_delay(delayMs)
{
    start();
}

DelayRelay::~DelayRelay()
{
    quit();
    wait();
}

quint16 DelayRelay::port()
{
    while (!m_ready.load())
        QThread::msleep(1);
    return m_port.load();
}

void DelayRelay::run()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        m_ready = true;
        return;
    }
    m_port = server.serverPort();
    m_ready = true;
    // Per connection: whether the server spoke last, for counting the turns.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
            // Starts true, so the client's first chunk counts as a turn. Client chunks clear it,
            // and server chunks set it again.
            auto serverSpoke = std::make_shared<bool>(true);
            const auto pass = [this](QTcpSocket *from, QTcpSocket *to, const std::function<void()> &onChunk) {
                QObject::connect(from, &QTcpSocket::readyRead, from, [this, from, to, onChunk] {
                    const QByteArray chunk = from->readAll();
                    if (chunk.isEmpty())
                        return;
                    onChunk();
                    QPointer<QTcpSocket> target(to);
                    // The QPointer guards the write in case the target socket is deleted before
                    // the delay ends.
                    QTimer::singleShot(m_delay, Qt::PreciseTimer, to, [target, chunk] {
                        if (target)
                            target->write(chunk);
                    });
                });
            };
            pass(client, upstream, [this, serverSpoke] {
                if (*serverSpoke)
                    ++m_trips;
                *serverSpoke = false;
            });
            pass(upstream, client, [serverSpoke] { *serverSpoke = true; });
            QObject::connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
                upstream->disconnectFromHost();
                client->deleteLater();
            });
            QObject::connect(upstream, &QTcpSocket::disconnected, client,
                             [client] { client->disconnectFromHost(); });
        }
    });
    exec();
}

#pragma once

#include "PhoneOptions.h"
#include "PhoneServer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One connection: greeting, one request line, the answer, close. Deletes itself when the
// connection ends; a peer that stays silent is dropped after the idle time-out.
class PhoneSession : public QObject
{
    Q_OBJECT

public:
    PhoneSession(QTcpSocket *socket, PhoneServer::Role role, const Fault &fault, PhoneServer *server);
    void start();

private:
    void onReadyRead();
    void respond(const QString &request);
    void send(const QByteArray &bytes);
    void finish();

    QTcpSocket *m_socket;
    PhoneServer::Role m_role;
    Fault m_fault;
    PhoneServer *m_server;
    QByteArray m_buffer;
    QTimer m_idle;
    bool m_requestRead = false;
};

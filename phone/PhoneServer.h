#pragma once

#include "PhoneOptions.h"

#include <QObject>
#include <QTcpServer>

class PhoneDatabase;

// The two listening ports of the phone: SQL requests and SMS requests. Each accepted
// connection carries one request (see PhoneSession); connections are served side by side.
class PhoneServer : public QObject
{
    Q_OBJECT

public:
    enum class Role { Sql, Sms };

    PhoneServer(const PhoneOptions &options, PhoneDatabase *database, QObject *parent = nullptr);

    bool listen(QString *error);
    quint16 sqlPort() const { return m_sql.serverPort(); }
    quint16 smsPort() const { return m_sms.serverPort(); }

    QByteArray greeting(Role role) const;
    QByteArray answer(Role role, const QString &request);
    int idleTimeoutMs() const { return m_options.idleTimeoutMs; }

    // The fault for the next connection to the SQL port.
    Fault takeSqlFault();
    void setFault(const Fault &fault, int after);

private:
    void accept(QTcpServer *server, Role role);
    QByteArray control(const QString &request);

    PhoneOptions m_options;
    PhoneDatabase *m_database;
    QTcpServer m_sql;
    QTcpServer m_sms;
    int m_sqlConnections = 0; // since the fault was last set
    int m_sqlAnswered = 0;    // since the start
};

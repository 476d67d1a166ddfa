#include "PhoneServer.h"

#include "PhoneDatabase.h"
#include "PhoneSession.h"

#include <QTcpSocket>
#include <cstdio>

using namespace Qt::StringLiterals;

PhoneServer::PhoneServer(const PhoneOptions &options, PhoneDatabase *database, QObject *parent)
    : QObject(parent), m_options(options), m_database(database)
{
    connect(&m_sql, &QTcpServer::newConnection, this, [this] { accept(&m_sql, Role::Sql); });
    connect(&m_sms, &QTcpServer::newConnection, this, [this] { accept(&m_sms, Role::Sms); });
}

bool PhoneServer::listen(QString *error)
{
    if (!m_sql.listen(m_options.listenAddress, m_options.sqlPort)) {
        *error =
            u"SQL portu açılamadı ("_s + QString::number(m_options.sqlPort) + u"): "_s + m_sql.errorString();
        return false;
    }
    if (!m_sms.listen(m_options.listenAddress, m_options.smsPort)) {
        *error =
            u"SMS portu açılamadı ("_s + QString::number(m_options.smsPort) + u"): "_s + m_sms.errorString();
        m_sql.close();
        return false;
    }
    return true;
}

QByteArray PhoneServer::greeting(Role role) const
{
    // Field 4 is the version the desktop checks; the other fields are for people reading it.
    const QByteArray service = role == Role::Sql ? "SQL" : "SMS";
    return "VEZA;MOBIL;" + service + ";1;" + m_options.version.toUtf8() + ";hazir\n\n";
}

QByteArray PhoneServer::answer(Role role, const QString &request)
{
    if (role == Role::Sql) {
        ++m_sqlAnswered;
        return m_database->answerSql(request);
    }
    if (request.startsWith("fault;"_L1))
        return control(request);
    // How many SQL requests were answered: tests count what a screen asks of the phone.
    if (request == "requests"_L1)
        return "OK;" + QByteArray::number(m_sqlAnswered) + "\n\n";
    QString printed;
    const QByteArray reply = m_database->answerSms(request, &printed);
    if (!printed.isEmpty()) {
        const QByteArray line = printed.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    return reply;
}

// "fault;MODE" or "fault;MODE;N" on the SMS port switches the SQL port's fault while the
// server runs (the SQL fault never applies to the SMS port, so this gets through unless the
// emulator was started with an SMS fault of its own).
QByteArray PhoneServer::control(const QString &request)
{
    const QStringList parts = request.split(u';');
    const auto fault = parts.size() >= 2 ? Fault::parse(parts.at(1)) : std::nullopt;
    bool ok = true;
    const int after = parts.size() >= 3 ? parts.at(2).toInt(&ok) : 0;
    if (!fault || !ok || after < 0 || parts.size() > 3)
        return "ERR;geçersiz arıza komutu\n\n"_ba;
    setFault(*fault, after);
    return "OK\n\n"_ba;
}

void PhoneServer::setFault(const Fault &fault, int after)
{
    m_options.fault = fault;
    m_options.faultAfter = after;
    m_sqlConnections = 0;
}

Fault PhoneServer::takeSqlFault()
{
    ++m_sqlConnections;
    return m_sqlConnections > m_options.faultAfter ? m_options.fault : Fault{};
}

void PhoneServer::accept(QTcpServer *server, Role role)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        const Fault fault = role == Role::Sql ? takeSqlFault() : m_options.smsFault;
        auto *session = new PhoneSession(socket, role, fault, this);
        session->start();
    }
}

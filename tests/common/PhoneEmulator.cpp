/*
 * Gives a test a phone server. It is either a veza-phone child process on ports it picks itself,
 * or an outside server named by VEZA_TEST_PHONE that is emptied and re-seeded. Starting reads the
 * child's stdout into m_lines through readOutput until the "listening" line yields the SQL and SMS
 * ports. Only then, or after a successful re-seed, is the object ready. Every protocol call goes
 * through request(), one connection per command: greeting, then command line, then the answer
 * until the server closes. Fault injection and the request count use the SMS port and are refused
 * for an outside server.
 */
#include "PhoneEmulator.h"

#include "PhoneSeed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QUuid>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeoutMs = 20000;
} // namespace

PhoneEmulator::PhoneEmulator() : PhoneEmulator(Options{}) {}

PhoneEmulator::PhoneEmulator(const Options &options)
{
    const QString external = qEnvironmentVariable("VEZA_TEST_PHONE");
    if (!external.isEmpty()) {
        m_external = true;
        const int colon = int(external.lastIndexOf(u':'));
        bool ok = false;
        const uint port = colon > 0 ? external.mid(colon + 1).toUInt(&ok) : 0;
        // 65535 is refused too because the SMS port, one higher, must still fit in 16 bits. A
        // value with nothing before its colon is refused as well.
        if (!ok || port == 0 || port >= 65535) {
            m_error = u"VEZA_TEST_PHONE must be host:port, not "_s + external;
            return;
        }
        m_host = external.left(colon);
        m_sqlPort = quint16(port);
        m_smsPort = quint16(port + 1);
        m_ready = reseedExternal();
        return;
    }
    start(options);
}

bool PhoneEmulator::reseedExternal()
{
    // Each case starts from a new book, as with an emulator of its own: everything goes, then the
    // seed rows come back with their ids.
    QList<QByteArray> statements;
    for (const char *table : kPhoneTables)
        statements << "q;delete from " + QByteArray(table);
    for (const char *sql : kPhoneSeed)
        statements << "q;" + QByteArray(sql);
    // A phone that keeps an outbox (the emulator) starts it empty too; another may have none.
    request("q;delete from outbox");
    for (const QByteArray &statement : std::as_const(statements)) {
        const Exchange ex = request(statement);
        // The first statement that cannot connect, gets no answer or gets one starting with ERR
        // stops the re-seed and leaves the object not ready.
        if (!ex.connected || ex.answer.isEmpty() || ex.answer.startsWith("ERR")) {
            m_error = u"the outside phone server did not take: "_s + QString::fromUtf8(statement) + u" → "_s +
                      QString::fromUtf8(ex.answer.trimmed());
            return false;
        }
    }
    return true;
}

PhoneEmulator::~PhoneEmulator()
{
    // Unlike stop(), this sends no SIGTERM first: the process is killed at once.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void PhoneEmulator::start(const Options &options)
{
    if (options.dataDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        if (!m_tempDir->isValid()) {
            m_error = u"cannot create a temporary folder"_s;
            return;
        }
        m_dataDir = m_tempDir->path();
    } else {
        m_dataDir = options.dataDir;
    }

    // Port 0 lets veza-phone choose free ports, which it then reports on stdout.
    QStringList args{u"--data"_s, m_dataDir, u"--port"_s, u"0"_s, u"--sms-port"_s, u"0"_s};
    if (!options.fault.isEmpty())
        args << u"--fault"_s << options.fault;
    if (!options.version.isEmpty())
        args << u"--version"_s << options.version;
    if (!options.smsFault.isEmpty())
        args << u"--sms-fault"_s << options.smsFault;
    if (options.faultAfter > 0)
        args << u"--fault-after"_s << QString::number(options.faultAfter);
    if (options.idleTimeoutMs > 0)
        args << u"--idle-timeout"_s << QString::number(options.idleTimeoutMs);
    // An explicit option wins over the environment variable.
    const QString writeAnswer =
        options.writeAnswer.isEmpty() ? qEnvironmentVariable("VEZA_TEST_PHONE_WRITES") : options.writeAnswer;
    if (!writeAnswer.isEmpty())
        args << u"--write-answer"_s << writeAnswer;

    // A test that crashes or is killed on its time-out must not leave a server behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QString::fromUtf8(VEZA_PHONE_EXE), args);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = u"veza-phone did not start: "_s + m_process.errorString();
        return;
    }
    // For "listening sql=40123 sms=40124" the ports become 40123 and 40124.
    static const QRegularExpression listening(uR"(^listening sql=(\d+) sms=(\d+)$)"_s);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        readOutput();
        // All lines are scanned again on each pass, since the listening line may be completed only
        // by a later read.
        for (const QString &line : std::as_const(m_lines)) {
            const auto m = listening.match(line);
            if (m.hasMatch()) {
                m_sqlPort = quint16(m.captured(1).toUInt());
                m_smsPort = quint16(m.captured(2).toUInt());
                m_ready = true;
                return;
            }
        }
        // A process that has exited cannot print the line, so the wait ends early and the error
        // shows its stderr.
        if (m_process.state() == QProcess::NotRunning)
            break;
        // At least 1 ms, so the wait is never given a zero or negative timeout once the deadline
        // has run out.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    m_error =
        u"veza-phone did not report its ports: "_s + QString::fromUtf8(m_process.readAllStandardError());
}

void PhoneEmulator::readOutput()
{
    // Bytes after the last newline stay in m_partial until a later read completes their line.
    m_partial += m_process.readAllStandardOutput();
    qsizetype lf;
    while ((lf = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(lf));
        m_partial.remove(0, lf + 1);
    }
}

QStringList PhoneEmulator::outputLines(const QString &waitForPrefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readOutput();
        if (waitForPrefix.isEmpty())
            return m_lines;
        for (const QString &line : std::as_const(m_lines))
            if (line.startsWith(waitForPrefix))
                return m_lines;
        // On timeout or exit the lines come back anyway; the caller must look for the prefix
        // itself.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return m_lines;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QString PhoneEmulator::databasePath() const
{
    return m_dataDir.isEmpty() ? QString() : QDir(m_dataDir).filePath(u"veza-phone.sqlite"_s);
}

PhoneEmulator::Exchange PhoneEmulator::request(const QByteArray &command, quint16 port) const
{
    // Port 0 means the SQL port.
    return request(m_host, port == 0 ? m_sqlPort : port, command);
}

PhoneEmulator::Exchange PhoneEmulator::request(const QString &host, quint16 port, const QByteArray &command,
                                               int timeoutMs)
{
    Exchange ex;
    QTcpSocket socket;
    const QDeadlineTimer deadline(timeoutMs);
    socket.connectToHost(host, port);
    // A failed connection returns an Exchange with every flag false and no bytes.
    if (!socket.waitForConnected(timeoutMs))
        return ex;
    ex.connected = true;
    // Every wait takes only what is left of the one deadline, so the whole exchange is bounded by
    // timeoutMs.
    const auto wait = [&] { return socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))); };

    // Greeting: two lines, or whatever came before the server closed.
    while (ex.greeting.count('\n') < 2) {
        if (socket.bytesAvailable() == 0 && (socket.state() != QAbstractSocket::ConnectedState || !wait()))
            break;
        ex.greeting += socket.readAll();
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        // A close before the deadline counts as the server's doing; a socket found closed after
        // expiry does not.
        ex.closedByServer = !deadline.hasExpired();
        return ex;
    }
    socket.write(command + '\n');
    socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
    // The answer runs until the server closes the connection.
    for (;;) {
        ex.answer += socket.readAll();
        // Only a close marks the answer complete. A deadline that runs out leaves closedByServer
        // false, with whatever bytes arrived.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            ex.closedByServer = true;
            break;
        }
        if (deadline.hasExpired())
            break;
        wait();
    }
    return ex;
}

bool PhoneEmulator::setFault(const QString &fault, int after)
{
    if (!canInjectFaults())
        return false;
    const QByteArray command = "fault;" + fault.toUtf8() + ';' + QByteArray::number(after);
    // setFault("garbage", 2) sends "fault;garbage;2" on the SMS port and succeeds only on the
    // exact answer OK followed by two newlines.
    return request(command, m_smsPort).answer == "OK\n\n";
}

int PhoneEmulator::sqlRequests() const
{
    if (m_external)
        return -1;
    const QByteArray answer = request("requests", m_smsPort).answer;
    bool ok = false;
    // An answer "OK;17\n" gives 17; any other answer gives -1.
    const int n = answer.startsWith("OK;") ? answer.mid(3).trimmed().toInt(&ok) : -1;
    return ok ? n : -1;
}

QList<PhoneEmulator::Sms> PhoneEmulator::outbox() const
{
    QList<Sms> result;
    if (m_external) {
        // Only a phone that keeps an outbox (this emulator) can answer this.
        const Exchange ex = request("q;select zaman, recipient, message from outbox order by _id");
        // An answer that is not the expected JSON object yields an empty list.
        const QJsonDocument doc = QJsonDocument::fromJson(ex.answer);
        const QJsonArray rows = doc.object().value("rows"_L1).toArray();
        for (const QJsonValue &row : rows) {
            const QJsonObject o = row.toObject();
            result.append({o.value("zaman"_L1).toString(), o.value("recipient"_L1).toString(),
                           o.value("message"_L1).toString()});
        }
        return result;
    }
    // A unique connection name keeps each call's connection apart in Qt's registry. The inner
    // block ends the QSqlDatabase handle before removeDatabase, which Qt expects.
    const QString name = u"phone-outbox-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(databasePath());
        // Opened read-only, and it waits up to 5 seconds on a lock held by the running emulator
        // instead of failing.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(u"SELECT zaman, recipient, message FROM outbox ORDER BY _id"_s))
                while (q.next())
                    result.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

int PhoneEmulator::stop()
{
    if (m_external || m_process.state() == QProcess::NotRunning)
        return -1;
    m_process.terminate();
    // Ten seconds after SIGTERM the process is killed, and a killed process reports -1.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    // Collects the last lines printed before exit, for outputLines after stop().
    readOutput();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

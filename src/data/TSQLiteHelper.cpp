#include "data/TSQLiteHelper.h"

#include "data/DM.h"
#include "data/Messages.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

TSQLiteHelper::TSQLiteHelper(const QString &host, const QString &port)
    : m_tcpClient(std::make_unique<QTcpSocket>()), m_host(host)
{
    bool ok = false;
    const uint p = port.trimmed().toUInt(&ok);
    m_port = ok && p <= 65535 ? quint16(p) : 0;
}

TSQLiteHelper::~TSQLiteHelper()
{
    if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
        m_tcpClient->abort();
}

QString TSQLiteHelper::noConnectionText()
{
    return QStringLiteral(
        "Sunucu bağlantısı bulunamadı.\r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol "
        "ediniz.");
}

QString TSQLiteHelper::noGreetingText()
{
    return QStringLiteral(
        "Sunucudan cevap alınamadı. \r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol "
        "ediniz.");
}

QStringList TSQLiteHelper::splitGreeting(const QByteArray &text)
{
    // A NUL byte ends the text, as it always did for the greeting.
    const QByteArray g = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    auto blank = [&](qsizetype i) { return i < g.size() && quint8(g[i]) >= 1 && quint8(g[i]) <= 32; };
    QStringList fields;
    qsizetype p = 0;
    while (blank(p))
        ++p;
    while (p < g.size()) {
        QByteArray field;
        if (g[p] == '"') {
            ++p;
            while (p < g.size()) {
                if (g[p] == '"') {
                    if (p + 1 < g.size() && g[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += g[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < g.size() && quint8(g[p]) > 32 && g[p] != ';')
                ++p;
            field = g.mid(start, p - start);
        }
        fields << QString::fromUtf8(field);
        while (blank(p))
            ++p;
        if (p < g.size() && g[p] == ';') {
            if (p + 1 == g.size())
                fields << QString(); // a closing ";" encloses one more, empty field
            do {
                ++p;
            } while (blank(p));
        }
    }
    return fields;
}

TSQLiteHelper::ReadEnd TSQLiteHelper::readLines(int count)
{
    const QDeadlineTimer deadline(VezaSettings::phoneReadTimeoutMs());
    int lines = 0;
    for (;;) {
        // Take what has arrived, line by line, so bytes after the last wanted LF stay unread.
        while (lines < count && m_tcpClient->bytesAvailable() > 0) {
            QByteArray chunk = m_tcpClient->readLine();
            output += chunk;
            if (chunk.endsWith('\n'))
                ++lines;
        }
        if (lines >= count)
            return ReadEnd::Lines;
        if (m_tcpClient->state() != QAbstractSocket::ConnectedState && m_tcpClient->bytesAvailable() == 0)
            return ReadEnd::Closed;
        if (deadline.hasExpired())
            return ReadEnd::TimedOut;
        if (!m_tcpClient->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_tcpClient->bytesAvailable() == 0 && m_tcpClient->state() != QAbstractSocket::ConnectedState)
                return ReadEnd::Closed;
            if (deadline.hasExpired())
                return ReadEnd::TimedOut;
        }
    }
}

void TSQLiteHelper::GetData(const QString &cmd, const Callback &oscb, const Callback &oecb)
{
    WaitCursor wait;
    auto fail = [&](Outcome why, const QString &text) {
        m_outcome = why;
        if (oecb)
            oecb(*this);
        else
            ShowError(text);
    };

    m_outcome = Outcome::NotRun;
    m_answerComplete = false;
    greeting.clear();
    output.clear();
    if (m_port == 0) {
        fail(Outcome::NoConnection, noConnectionText());
        return;
    }
    m_tcpClient->connectToHost(m_host, m_port);
    if (!m_tcpClient->waitForConnected(VezaSettings::phoneConnectTimeoutMs())) {
        m_tcpClient->abort();
        fail(Outcome::NoConnection, noConnectionText());
        return;
    }

    readLines(2);
    greeting = output;
    if (greeting.isEmpty()) {
        fail(Outcome::NoGreeting, noGreetingText());
        return;
    }
    const QStringList fields = splitGreeting(greeting);
    if (fields.size() < 6) {
        // Not a phone server we can talk to: nothing is sent.
        fail(Outcome::BadGreeting, noGreetingText());
        return;
    }
    DM().gAver = fields.at(4);

    output.clear();
    m_tcpClient->write(cmd.toUtf8() + '\n');
    if (!m_tcpClient->waitForBytesWritten(VezaSettings::phoneReadTimeoutMs()) &&
        m_tcpClient->bytesToWrite() > 0) {
        fail(Outcome::NoAnswer, noGreetingText());
        return;
    }
    const ReadEnd end = readLines(2);
    // A server that closes ends the answer (updates may be answered by a bare close), but one
    // that never answers within the limit is a missing server.
    m_answerComplete = output.contains('\n');
    // Nothing at all before the close means the request was never answered (not even an update
    // goes unanswered), so it may not have run.
    if (end == ReadEnd::TimedOut || output.isEmpty()) {
        m_tcpClient->abort();
        fail(Outcome::NoAnswer, noGreetingText());
        return;
    }
    m_tcpClient->disconnectFromHost();
    if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
        m_tcpClient->abort();
    m_outcome = Outcome::Ok;
    if (oscb)
        oscb(*this);
}

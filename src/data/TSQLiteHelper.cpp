#include "data/TSQLiteHelper.h"

#include "data/DM.h"
#include "data/Messages.h"
#include "data/Waiting.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QTcpSocket>
#include <algorithm>

using namespace Qt::StringLiterals;

TSQLiteHelper::TSQLiteHelper(const QString &host, const QString &port) : m_host(host)
{
    bool ok = false;
    const uint p = port.trimmed().toUInt(&ok);
    m_port = ok && p <= 65535 ? quint16(p) : 0;
}

TSQLiteHelper::~TSQLiteHelper() = default;

QString TSQLiteHelper::noConnectionText()
{
    return u"Sunucu bağlantısı bulunamadı.\r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol "
           "ediniz."_s;
}

QString TSQLiteHelper::noGreetingText()
{
    return u"Sunucudan cevap alınamadı. \r\nTablet/Telefonunuzda\r\nSunucunun çalıştığını kontrol "
           "ediniz."_s;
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

QString TSQLiteHelper::badCommandText()
{
    return u"Telefona gönderilecek komutta satır sonu var; telefon bağlantısı komutu tek satır olarak "
           "taşır.\r\nKomut gönderilmedi, hiçbir şey kaydedilmedi."_s;
}

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t';
}

// One string literal whose text holds control characters, as an expression of the same value:
// the printable runs stay quoted, the control runs become hex blobs that concatenation reads as text.
QString spelledLiteral(const QString &value)
{
    QStringList parts;
    qsizetype i = 0;
    while (i < value.size()) {
        qsizetype j = i;
        const bool control = isControl(value[i]);
        while (j < value.size() && isControl(value[j]) == control)
            ++j;
        const QString run = value.mid(i, j - i);
        if (control) {
            QString hex;
            for (const QChar c : run)
                hex += u"%1"_s.arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
            parts << u"X'"_s + hex + QLatin1Char('\'');
        } else {
            QString quoted = run;
            quoted.replace(QLatin1Char('\''), u"''"_s);
            parts << QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
        i = j;
    }
    return QLatin1Char('(') + parts.join(u" || "_s) + QLatin1Char(')');
}

QString oneLineSql(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A string literal: '' inside stands for one quote.
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += sql[j++];
            }
            const bool hasControl = std::any_of(value.cbegin(), value.cend(), isControl);
            out += closed && hasControl ? spelledLiteral(value) : sql.mid(i, j - i);
            i = j;
        } else if (c == u'"') {
            // A quoted name is copied as it is; one with a line break cannot be sent.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == u'"') {
                    if (j + 1 < n && sql[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // A block comment: a quote inside starts no literal; its line breaks are blanks.
            qsizetype j = sql.indexOf(u"*/"_s, i + 2);
            j = j < 0 ? n : j + 2;
            for (qsizetype k = i; k < j; ++k)
                out += sql[k].unicode() < 0x20 ? QChar(u' ') : sql[k];
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment ends at the line break, which joining would remove: it goes.
            qsizetype j = i;
            while (j < n && sql[j] != u'\n' && sql[j] != u'\r')
                ++j;
            out += u' ';
            i = j;
        } else if (c.unicode() < 0x20) {
            out += u' '; // between tokens a control character is white space
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

std::optional<QString> TSQLiteHelper::requestLine(const QString &cmd)
{
    QString line = cmd;
    if (cmd.startsWith(u"q;"_s) || cmd.startsWith(u"i;"_s))
        line = cmd.left(2) + oneLineSql(cmd.mid(2));
    if (line.contains(u'\n') || line.contains(u'\r'))
        return std::nullopt;
    return line;
}

struct TSQLiteHelper::Exchange
{
    Outcome outcome = Outcome::NotRun;
    QByteArray greeting;
    QByteArray output;
    bool answerComplete = false;
    bool sent = false;
};

namespace {

// Checked between slices of every socket wait, so that "İptal" takes effect within this time.
constexpr qint64 kSliceMs = 50;

// The next slice of a bounded wait: at most kSliceMs, at least 1 ms.
int slice(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, kSliceMs));
}

enum class ReadEnd { Lines, Closed, TimedOut, Cancelled };

// Reads `count` lines (each up to and including an LF, or until the peer closes) into `output`.
ReadEnd readLines(QTcpSocket &socket, QByteArray &output, int count, int timeoutMs, const WaitJob &job)
{
    const QDeadlineTimer deadline(timeoutMs);
    int lines = 0;
    for (;;) {
        // Take what has arrived, line by line, so bytes after the last wanted LF stay unread.
        while (lines < count && socket.bytesAvailable() > 0) {
            QByteArray chunk = socket.readLine();
            output += chunk;
            if (chunk.endsWith('\n'))
                ++lines;
        }
        if (lines >= count)
            return ReadEnd::Lines;
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            return ReadEnd::Closed;
        if (job.isCancelled())
            return ReadEnd::Cancelled;
        if (deadline.hasExpired())
            return ReadEnd::TimedOut;
        if (!socket.waitForReadyRead(slice(deadline))) {
            if (socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState)
                return ReadEnd::Closed;
        }
    }
}

bool waitConnected(QTcpSocket &socket, int timeoutMs, const WaitJob &job)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!job.isCancelled() && !deadline.hasExpired()) {
        if (socket.waitForConnected(slice(deadline)))
            return true;
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return false; // refused, or no such host
    }
    return false;
}

} // namespace

QString TSQLiteHelper::cancelledText(bool sent)
{
    return sent ? u"Telefon isteği iptal edildi; istek telefona ulaşmıştı, telefonda yapılmış olabilir."_s
                : u"Telefon isteği iptal edildi; istek telefona gönderilmedi, hiçbir şey yapılmadı."_s;
}

// Runs on the worker thread: the socket is born, used and closed there.
TSQLiteHelper::Exchange TSQLiteHelper::converse(const QString &host, quint16 port, const QByteArray &line,
                                                int connectMs, int readMs, const WaitJob &job)
{
    Exchange x;
    QTcpSocket socket;
    auto ended = [&](Outcome why) {
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.abort();
        x.outcome = job.isCancelled() && why != Outcome::Ok ? Outcome::Cancelled : why;
        return x;
    };

    socket.connectToHost(host, port);
    if (!waitConnected(socket, connectMs, job))
        return ended(Outcome::NoConnection);

    const ReadEnd greeted = readLines(socket, x.output, 2, readMs, job);
    x.greeting = x.output;
    if (greeted == ReadEnd::Cancelled)
        return ended(Outcome::Cancelled);
    if (x.greeting.isEmpty())
        return ended(Outcome::NoGreeting);
    if (splitGreeting(x.greeting).size() < 6) {
        // Not a phone server we can talk to: nothing is sent.
        return ended(Outcome::BadGreeting);
    }
    if (job.isCancelled())
        return ended(Outcome::Cancelled);

    x.output.clear();
    x.sent = true;
    socket.write(line + '\n');
    const QDeadlineTimer writeDeadline(readMs);
    while (socket.bytesToWrite() > 0 && !job.isCancelled() && !writeDeadline.hasExpired() &&
           socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForBytesWritten(slice(writeDeadline));
    if (socket.bytesToWrite() > 0)
        return ended(Outcome::NoAnswer);

    const ReadEnd end = readLines(socket, x.output, 2, readMs, job);
    if (end == ReadEnd::Cancelled)
        return ended(Outcome::Cancelled);
    // A server that closes ends the answer (updates may be answered by a bare close), but one
    // that never answers within the limit is a missing server.
    x.answerComplete = x.output.contains('\n');
    // Nothing at all before the close means the request was never answered (not even an update
    // goes unanswered), so it may not have run.
    if (end == ReadEnd::TimedOut || x.output.isEmpty())
        return ended(Outcome::NoAnswer);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    x.outcome = Outcome::Ok;
    return x;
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
    m_requestSent = false;
    greeting.clear();
    output.clear();
    const std::optional<QString> line = requestLine(cmd);
    if (!line) {
        // Sent as it is, the request would end at the break and the rest would be lost.
        m_outcome = Outcome::BadCommand;
        ShowError(badCommandText());
        return;
    }
    if (m_port == 0) {
        fail(Outcome::NoConnection, noConnectionText());
        return;
    }

    const QByteArray bytes = line->toUtf8();
    const int connectMs = VezaSettings::phoneConnectTimeoutMs();
    const int readMs = VezaSettings::phoneReadTimeoutMs();
    const Exchange x =
        runWaiting(u"Telefondan cevap bekleniyor (%1)…"_s.arg(m_host), [&](const WaitJob &job) {
            return converse(m_host, m_port, bytes, connectMs, readMs, job);
        });
    greeting = x.greeting;
    output = x.output;
    m_answerComplete = x.answerComplete;
    m_requestSent = x.sent;
    switch (x.outcome) {
    case Outcome::Ok:
        break;
    case Outcome::Cancelled:
        fail(Outcome::Cancelled, cancelledText(x.sent));
        return;
    case Outcome::NoConnection:
        fail(Outcome::NoConnection, noConnectionText());
        return;
    case Outcome::NotRun:
    case Outcome::NoGreeting:
    case Outcome::BadGreeting:
    case Outcome::NoAnswer:
    case Outcome::BadCommand:
        fail(x.outcome, noGreetingText());
        return;
    }
    DM().gAver = splitGreeting(greeting).at(4);
    m_outcome = Outcome::Ok;
    if (oscb)
        oscb(*this);
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class WaitJob;

// The desktop end of the phone link: one request per connection. Connect, read the
// two-line greeting, send one command line, read the two-line answer, disconnect.
// Every wait is bounded (veza.ini [Phone]); a time-out counts as a missing server.
// The socket lives on a worker thread while the caller waits through the message service
// (data/Waiting.h), so the window keeps working and the user may cancel the request.
class TSQLiteHelper
{
public:
    using Callback = std::function<void(TSQLiteHelper &)>;

    // BadCommand: a line break the request line cannot carry; nothing was sent.
    // Cancelled: the user cancelled the wait; requestSent() tells whether the phone got the request.
    enum class Outcome { NotRun, Ok, NoConnection, NoGreeting, BadGreeting, NoAnswer, BadCommand, Cancelled };

    TSQLiteHelper(const QString &host, const QString &port);
    ~TSQLiteHelper();
    TSQLiteHelper(const TSQLiteHelper &) = delete;
    TSQLiteHelper &operator=(const TSQLiteHelper &) = delete;

    void GetData(const QString &cmd, const Callback &oscb = {}, const Callback &oecb = {});

    Outcome outcome() const { return m_outcome; }
    bool succeeded() const { return m_outcome == Outcome::Ok; }
    // False when the server closed before the answer's first line ended: a cut-off answer.
    bool answerComplete() const { return m_answerComplete; }
    // Whether the request line went out (then the phone may have done it, whatever came back).
    bool requestSent() const { return m_requestSent; }

    QByteArray greeting; // as received in the last request
    QByteArray output;   // after a request: the answer

    // The greeting's fields: ";" and runs of characters 1..32 separate, quoted fields keep theirs.
    static QStringList splitGreeting(const QByteArray &greeting);

    // The command as the one request line: in SQL ("q;", "i;") a control character inside a string
    // literal is spelled as SQL the phone's database reads back to it ('a' || X'0A' || 'b'), and
    // elsewhere is a blank; null when a line break is left that nothing can spell.
    static std::optional<QString> requestLine(const QString &cmd);
    static QString badCommandText();

    static QString noConnectionText();
    static QString noGreetingText();
    // The request was cancelled by the user before (sent = false) or after it went out.
    static QString cancelledText(bool sent);

private:
    struct Exchange;
    static Exchange converse(const QString &host, quint16 port, const QByteArray &line, int connectMs,
                             int readMs, const WaitJob &job);

    QString m_host;
    quint16 m_port = 0;
    Outcome m_outcome = Outcome::NotRun;
    bool m_answerComplete = false;
    bool m_requestSent = false;
};

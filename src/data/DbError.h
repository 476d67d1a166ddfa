#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the data layer: the database's (or our own) message with the
// engine's codes. Screens catch it at their boundary and show message() through ShowError.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int sqlCode = 0, long gdsCode = 0, const QString &sqlState = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
          m_gdsCode(gdsCode), m_sqlState(sqlState)
    {
    }

    const QString &message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    const QString &sqlState() const { return m_sqlState; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
    QString m_sqlState;
};

// A phone request that did not go through: no connection, no greeting, no answer, or an answer
// cut off or unreadable. It is shown like any database error. When the request was sent,
// the phone may have carried it out although its answer was lost (mayHaveRun).
class LinkError : public DbError
{
public:
    LinkError(const QString &message, bool mayHaveRun) : DbError(message), m_mayHaveRun(mayHaveRun) {}
    bool mayHaveRun() const { return m_mayHaveRun; }

private:
    bool m_mayHaveRun;
};

// A commit on a server whose connection was lost before the server answered (it stopped
// answering and the wait ran out, "İptal" closed the connection, or the network broke): the
// server may have committed or not. Who knows what the unit wrote asks the book on a new
// connection (runUnit's CommitCheck); without that the message says it is not known.
class CommitCutOff : public DbError
{
public:
    // The engine's own text is left out: for a lost connection it says the work was not saved,
    // which at a commit nobody knows.
    explicit CommitCutOff(long gdsCode)
        : DbError(QStringLiteral("Kayıt tamamlanırken veritabanı sunucusuyla bağlantı kesildi; işlemin "
                                 "kaydedilip kaydedilmediği bilinmiyor. Sunucu yeniden cevap verdiğinde "
                                 "işlemi bulup kontrol ediniz."),
                  0, gdsCode)
    {
    }
};

// A stored text that is not in the form the program writes (a timestamp, a number).
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Another desk changed or deleted the row a screen is saving since the screen read it. Not a
// DbError: the unit that found it rolls back, and the screen, which knows what it had loaded,
// tells the user and offers to load the stored row.
class RecordChanged : public std::runtime_error
{
public:
    RecordChanged(const QString &message, bool deleted)
        : std::runtime_error(message.toStdString()), m_message(message), m_deleted(deleted)
    {
    }
    const QString &message() const { return m_message; }
    bool deleted() const { return m_deleted; }

private:
    QString m_message;
    bool m_deleted;
};

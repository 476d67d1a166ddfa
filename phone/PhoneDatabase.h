#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

using namespace Qt::StringLiterals;

// The phone's own database: the fourteen business tables with `_id` as key, the seed rows of
// a new book, and an outbox for the SMS the phone was asked to send. Turns one request line
// into the answer bytes the phone would send back.
class PhoneDatabase
{
public:
    PhoneDatabase() = default;
    ~PhoneDatabase();
    PhoneDatabase(const PhoneDatabase &) = delete;
    PhoneDatabase &operator=(const PhoneDatabase &) = delete;

    // Opens (and on first use creates and seeds) DIR/veza-phone.sqlite.
    bool open(const QString &dataDir, QString *error);
    void close();
    static QString fileName() { return u"veza-phone.sqlite"_s; }

    // Answers of the SQL port ("q;", "i;", "li") and of the SMS port ("s;"). Each answer is
    // two LF-terminated lines.
    QByteArray answerSql(const QString &request);
    QByteArray answerSms(const QString &request, QString *printed);
    // The first line of the answer to a statement that returns no rows and to "li".
    void setWriteAnswer(const QByteArray &line) { m_writeAnswer = line; }

private:
    bool createSchema(QString *error);
    QByteArray query(const QString &sql);
    QByteArray insert(const QString &sql);

    QSqlDatabase m_db;
    QString m_connectionName;
    QByteArray m_writeAnswer = "OK";
};

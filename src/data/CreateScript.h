#pragma once

#include <QString>
#include <QStringList>

// The fixed script that gives a new database its schema and seed rows: the dialect, the
// generator IDG, forty domains, fourteen tables, the seed inserts and a final commit. Each
// entry is one statement without its ";" terminator, in the order it runs.
class CreateScript
{
public:
    CreateScript() = delete;
    static const QStringList &statements();
    // The whole script as one text, each statement ended by ";" and a line feed.
    static QString text();
    // The e-mail address written into the owner row.
    static QString seedEmail();
    // Lookup indexes made after the script: an operation's rows by (srcid, srcmdl), an account's
    // statement by (code, zaman) and a card by its code. Without them every posting and every
    // statement reads whole ledgers, and posting slows down as the book grows.
    static const QStringList &indexStatements();
    // How many characters a text column holds by the script (its VARCHAR length, through its
    // domain); 0 for a column that is not text or that the script does not make. Names are
    // compared without regard to case.
    static int textLength(const QString &table, const QString &column);
};

// Creates the database file (or the database on a server, "host/port:path") with page size
// 4096, default character set WIN1254 and dialect 3, owned by user, then runs the script on
// a connection of its own: each DDL statement is committed at once (the engine needs a table
// committed before rows go in), the seeds in one transaction. Throws DbError; a database
// that was created stays even when the script fails.
void createDatabase(const QString &path, const QString &user, const QString &password);
// Adds what a database made by an older creation script lacks (the lookup indexes); the
// program itself never changes the schema of a database it opens. Returns the names of the
// indexes added. Throws DbError.
QStringList upgradeDatabase(const QString &path, const QString &user, const QString &password);

#pragma once

#include <QString>
#include <QStringList>

class FbConnection;
class FbTransaction;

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
    // How many characters a text column holds by the script or a schema step (its VARCHAR
    // length, through its domain); 0 for a column that is not text or that neither makes. Names are
    // compared without regard to case.
    static int textLength(const QString &table, const QString &column);

    // The version of an open book: levels 1 to 3 are read from what it holds (1 the first
    // script, 2 with the lookup indexes, 3 with four-decimal rates on DDOVIZ and the rate index),
    // so a book made by any version of the program answers; above 3 the schema steps the book
    // has had applied (SchemaSteps.h) give it. A new book has SchemaSteps::latest().
    static int schemaVersion(FbConnection &db, FbTransaction &tr);
    static int schemaVersion(const QString &path, const QString &user, const QString &password);
    // Whether the book's rate columns keep four decimals (an older book keeps two).
    static bool fourDecimalRates(FbConnection &db, FbTransaction &tr);
};

// Creates the database file (or the database on a server, "host/port:path") with page size
// 4096, default character set WIN1254 and dialect 3, owned by user, then runs the script on
// a connection of its own: each DDL statement is committed at once (the engine needs a table
// committed before rows go in), the seeds in one transaction; then the lookup indexes and every
// schema step (SchemaSteps.h). Throws DbError ("Veritabanı
// oluşturulamadı: …"); a database this call created is deleted again when the script fails.
void createDatabase(const QString &path, const QString &user, const QString &password);
// Adds what a database made by an older creation script lacks (the lookup indexes, the rate
// columns' four decimals), then applies the schema steps it has not had; the program itself
// never changes the schema of a database it opens. Returns what was added or changed: index
// names, "DOVIZ.ALIS, DOVIZ.SATIS: NUMERIC(18, 4)" when the rate columns were widened, and
// "şema adımı 4: Yedek kaydı" for each step. Throws DbError. Needs the book to itself (no other
// attachment) while it changes columns.
QStringList upgradeDatabase(const QString &path, const QString &user, const QString &password);

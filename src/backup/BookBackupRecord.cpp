/*
 * Reads and writes the per-book backup table with SQL built as text and values quoted inline. Each
 * write opens its own connection and transaction, checks that the table exists, and commits even
 * when it writes nothing. Every read selects kColumns and goes through rowsOf, which takes columns
 * by position, so the two must change together. lastGood reuses the program's own connection when
 * the book is the open Firebird book; otherwise it attaches one of its own.
 */
#include "backup/BookBackupRecord.h"

#include "data/DM.h"
#include "data/DMdb.h"
#include "data/FbCodec.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"

#include <QFileInfo>
#include <QSysInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace BookBackupRecord {

namespace {

// rowsOf reads these by index, 0 (id) through 10 (dogrulamahatasi); reordering or inserting a
// column here shifts every field it fills.
const QString kColumns = u"id, zaman, masa, kullanici, dosya, boyut, sha256, kaynak, dogrulandi, "
                         "dogrulamazamani, dogrulamahatasi"_s;

// A path or a computer's name may hold letters the book's code page lacks: the record keeps a
// "?" for each rather than lose the row.
QString storable(QString text, int length)
{
    // Each pass replaces every occurrence of the reported piece with "?", so the next call finds a
    // different piece or none, and the loop ends; the cut to `length` comes after, so the "?"s
    // count toward it.
    for (QString bad = FbCodec::firstUnstorable(text); !bad.isEmpty(); bad = FbCodec::firstUnstorable(text))
        text.replace(bad, u"?"_s);
    return text.left(length);
}

QString textOrNull(const QString &text, int length)
{
    // An empty text is stored as NULL, not as an empty string.
    return text.isEmpty() ? u"NULL"_s : quoteSql(storable(text, length));
}

QString timestampSql(const QDateTime &t)
{
    // Milliseconds are written, so a value read back through readTimestamp keeps its millisecond.
    return t.isValid() ? quoteSql(t.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)) : u"NULL"_s;
}

// The engine's text of a timestamp: "2026-12-13 15:30:12.345" (the fraction in ten-thousandths,
// its trailing zeros dropped, none at all on a whole second).
QDateTime readTimestamp(const QString &text)
{
    // Worked: fraction "345" becomes "3450", and 3450 / 10 adds 345 ms; "5" becomes "5000", adding
    // 500 ms; no dot adds nothing; a fraction longer than four digits is cut to four.
    const QString whole = text.section(u'.', 0, 0);
    QDateTime t = QDateTime::fromString(whole, u"yyyy-MM-dd HH:mm:ss"_s);
    const QString fraction = text.section(u'.', 1);
    if (t.isValid() && !fraction.isEmpty())
        t = t.addMSecs(fraction.leftJustified(4, u'0').left(4).toInt() / 10);
    return t;
}

// A name matching none of the three origins, an empty one included, reads as Manual.
BackupManifest::Origin originOf(const QString &name)
{
    for (const auto o :
         {BackupManifest::Origin::Manual, BackupManifest::Origin::Automatic, BackupManifest::Origin::Command})
        if (BackupManifest::originName(o) == name)
            return o;
    return BackupManifest::Origin::Manual;
}

// A NULL size reads as 0, a NULL verification time as an invalid date and a NULL failure as empty,
// which makes good() true; verified holds only when the column is exactly 1.
std::vector<Row> rowsOf(const ResultSet &rs)
{
    std::vector<Row> rows;
    for (int r = 0; r < rs.rowCount(); ++r) {
        Row row;
        row.id = rs.integer(r, 0);
        row.taken = readTimestamp(rs.text(r, 1));
        row.desk = rs.text(r, 2);
        row.user = rs.text(r, 3);
        row.file = rs.text(r, 4);
        row.bytes = rs.isNull(r, 5) ? 0 : rs.integer(r, 5);
        row.sha256 = rs.text(r, 6);
        row.origin = originOf(rs.text(r, 7));
        row.verified = rs.integer(r, 8) == 1;
        row.verifiedAt = rs.isNull(r, 9) ? QDateTime() : readTimestamp(rs.text(r, 9));
        row.verifyFailure = rs.isNull(r, 10) ? QString() : rs.text(r, 10);
        rows.push_back(row);
    }
    return rows;
}

using Query = std::function<ResultSet(const QString &sql)>;

// Works through any Query, so the check runs on the program's connection or on a separate one; the
// name is compared in upper case, as the engine stores unquoted names.
bool availableThrough(const Query &query)
{
    return query(u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'YEDEKKAYIT'"_s)
               .integer(0, 0) > 0;
}

// Ties on zaman go to the higher id, so the row added last wins.
QString lastGoodSql()
{
    return u"SELECT FIRST 1 "_s + kColumns +
           u" FROM yedekkayit WHERE dogrulamahatasi IS NULL ORDER BY zaman DESC, id DESC"_s;
}

} // namespace

Row rowHere()
{
    Row r;
    r.desk = QSysInfo::machineHostName();
    // USER first, LOGNAME when USER is unset; both unset gives an empty user, stored as NULL.
    r.user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return r;
}

bool available(FbConnection &db, FbTransaction &tr)
{
    return SchemaSteps::hasTable(db, tr, u"yedekkayit"_s);
}

bool add(const BookRef &book, const Row &row)
{
    FbConnection db;
    db.attach(book.database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    // The transaction is committed before returning false so it does not stay open.
    if (!available(db, tr)) {
        tr.commit();
        return false;
    }
    // Text fields are cut to 60, 1000 or 64 characters before quoting; origin is stored by its
    // name and verified as 1 or 0.
    db.execute(
        tr, u"INSERT INTO yedekkayit (zaman, masa, kullanici, dosya, boyut, sha256, kaynak, "
            "dogrulandi, dogrulamazamani, dogrulamahatasi) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)"_s
                .arg(timestampSql(row.taken), textOrNull(row.desk, 60), textOrNull(row.user, 60),
                     textOrNull(row.file, 1000), QString::number(row.bytes), textOrNull(row.sha256, 64),
                     quoteSql(BackupManifest::originName(row.origin)), row.verified ? u"1"_s : u"0"_s,
                     timestampSql(row.verifiedAt), textOrNull(row.verifyFailure, 1000)));
    tr.commit();
    return true;
}

// Every row with that checksum is updated, and n counts them; on success the failure text is set
// back to NULL.
bool markVerified(const BookRef &book, const QString &sha256, bool ok, const QString &failure)
{
    FbConnection db;
    db.attach(book.database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    qint64 n = 0;
    if (available(db, tr))
        n = db.execute(
            tr, u"UPDATE yedekkayit SET dogrulandi = %1, dogrulamazamani = %2, dogrulamahatasi = %3 "
                "WHERE sha256 = %4"_s.arg(ok ? u"1"_s : u"0"_s, timestampSql(QDateTime::currentDateTime()),
                                          ok ? u"NULL"_s : textOrNull(failure, 1000),
                                          quoteSql(storable(sha256, 64))));
    tr.commit();
    return n > 0;
}

// Does not call available() itself; `limit` goes into the SQL as a number.
std::vector<Row> newest(FbConnection &db, FbTransaction &tr, int limit)
{
    ResultSet rs;
    db.select(
        tr, u"SELECT FIRST %1 "_s.arg(limit) + kColumns + u" FROM yedekkayit ORDER BY zaman DESC, id DESC"_s,
        rs);
    return rowsOf(rs);
}

// The outer nothing means a phone book, no database name, no table, or a missing local file; an
// inner nothing means the table exists but holds no good row.
std::optional<std::optional<Row>> lastGood(const BookRef &book)
{
    if (book.isPhone() || book.database.isEmpty())
        return std::nullopt;
    // The names are compared as plain strings, so the same file written another way goes through a
    // connection of its own.
    const bool programs = DM().DbType == Backend::Firebird && DMdb().databaseName() == book.database;
    if (programs) {
        const Query query = [](const QString &sql) {
            ResultSet rs;
            DMdb().select(sql, rs);
            return rs;
        };
        if (!availableThrough(query))
            return std::nullopt;
        const std::vector<Row> rows = rowsOf(query(lastGoodSql()));
        return rows.empty() ? std::optional<Row>() : std::optional<Row>(rows.front());
    }
    // A missing local file gives the outer nothing before any attach is tried.
    if (book.isLocal() && !QFileInfo::exists(book.database))
        return std::nullopt;
    FbConnection db;
    db.attach(book.database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    const Query query = [&](const QString &sql) {
        ResultSet rs;
        db.select(tr, sql, rs);
        return rs;
    };
    // Stays the outer nothing when the table is absent; the commit runs either way.
    std::optional<std::optional<Row>> result;
    if (availableThrough(query)) {
        const std::vector<Row> rows = rowsOf(query(lastGoodSql()));
        result = rows.empty() ? std::optional<Row>() : std::optional<Row>(rows.front());
    }
    tr.commit();
    return result;
}

} // namespace BookBackupRecord

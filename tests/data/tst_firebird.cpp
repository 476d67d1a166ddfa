/*
 * Exercises the database layer against a new temporary database for each test function: init
 * builds one, and cleanup first checks that no unit is left open before dropping it. The tests
 * cover how ResultSet reports types and values (exact money, text, nulls), the refusal of text the
 * code page cannot hold, affected-row counts, commit behaviour outside and inside nested FbUnit
 * scopes, reconnection, the prepared-statement cache, and liftLiterals. liftLiterals rewrites
 * literals into parameters so that one prepared statement serves many values, and the lifting
 * tests require results identical to the literal form. Commit visibility is always measured
 * through committedCount, a second attachment that sees only committed rows.
 */
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbCodec.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/SqlShape.h"

#include <QProcess>
#include <QTest>
#include <functional>
#include <unistd.h>

namespace {

// Runs a SELECT through the shared DMdb and logs a DbError's message before rethrowing it
// unchanged.
ResultSet selectRows(const QString &sql)
{
    ResultSet rs;
    try {
        DMdb().select(sql, rs);
    } catch (const DbError &e) {
        qWarning("%s", qPrintable(e.message())); // the test framework reports only that something was thrown
        throw;
    }
    return rs;
}

// Counts matching carkart rows through the shared connection, so rows written inside an open unit
// are counted too.
qint64 count(const QString &where)
{
    return selectRows(u"SELECT COUNT(*) FROM carkart WHERE "_s + where).integer(0, 0);
}

// What another attachment sees: only committed work.
qint64 committedCount(const QString &path, const QString &where)
{
    // A separate attachment with its own transaction; both go out of scope on return.
    FbConnection other;
    other.attach(path, u"plok"_s, u"plok"_s);
    FbTransaction tr(other);
    ResultSet rs;
    other.select(tr, u"SELECT COUNT(*) FROM carkart WHERE "_s + where, rs);
    return rs.integer(0, 0);
}

// The code and name pass through quoteSql, so embedded apostrophes are doubled. The balance is 0
// and the currency TL.
QString insertCard(qint64 id, const QString &code, const QString &name = u"x"_s)
{
    return u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (%1, %2, %3, 0, 'TL')"_s.arg(id).arg(
        quoteSql(code), quoteSql(name));
}

// Fields, types and every value, or the failure: what must not change when literals are lifted.
QString describe(const std::function<void(ResultSet &)> &run)
{
    ResultSet rs;
    try {
        // A DbError becomes the single word error, so a literal run and its lifted run agree only
        // if both fail.
        run(rs);
    } catch (const DbError &) {
        return u"error"_s;
    }
    QString out;
    for (int c = 0; c < rs.fieldCount(); ++c)
        out += rs.field(c).name + u':' + QString::number(int(rs.field(c).type)) + u' ';
    for (int r = 0; r < rs.rowCount(); ++r) {
        out += u'\n';
        for (int c = 0; c < rs.fieldCount(); ++c)
            out += (rs.isNull(r, c) ? u"<null>"_s : rs.text(r, c)) + u'|';
    }
    return out;
}

// Adds the rows the lifting tests query: a fractional balance with a phone number, Turkish letters
// in code and name, a code containing a doubled quote, and one carhrk movement for C1. It runs at
// the start of each data row, on the new database init made.
void seedLiftingRows()
{
    DMdb().execute(u"INSERT INTO carkart (id, carkod, adi, bakiye, pb, telefon) "
                   "VALUES (900, 'C1', 'Ali', 12.34, 'TL', '555')"_s);
    DMdb().execute(
        u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (901, 'İ2', 'ışık ŞEN', -5, 'TL')"_s);
    DMdb().execute(
        u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (902, 'O''Neil', 'x', 0, 'USD')"_s);
    DMdb().execute(u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, ack, borc, alck) "
                   "VALUES (910, 1, 1, '2014-03-01 10:00:00', 'C1', 'a', 2.5, 0)"_s);
}

} // namespace

class TestFirebird : public QObject
{
    Q_OBJECT

    MessageRecorder m_messages;
    std::unique_ptr<TempDb> m_db;

private slots:
    // Each test function gets a new temporary database, so seeded rows and generator values are
    // the same at every start.
    void init()
    {
        m_db = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*m_db);
    }
    void cleanup()
    {
        // A test that leaves a unit open fails here, before its database is released.
        QCOMPARE(DMdb().unitDepth(), 0);
        m_db.reset();
    }

    void lockFolderIsTheUsers()
    {
        // Attaches before the folder is inspected.
        selectRows(u"SELECT 1 FROM RDB$DATABASE"_s);
        const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
        QVERIFY(!folder.isEmpty());
        QFileInfo info(folder);
        QVERIFY(info.isDir());
        // The lock folder must belong to the effective user of the test process.
        QCOMPARE(info.ownerId(), uint(::geteuid()));
    }

    // Money columns come back as the exact scaled integer, never through a double.
    void numericExact_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("units");
        // units are the value times 10000: 0.1 gives 1000 and -0.01 gives -100, so Money carries
        // four decimals in a qint64.
        QTest::newRow("large") << u"922337203685.47"_s << qint64(9223372036854700);
        QTest::newRow("minus one cent") << u"-0.01"_s << qint64(-100);
        QTest::newRow("zero") << u"0"_s << qint64(0);
        QTest::newRow("binary-unfriendly") << u"0.1"_s << qint64(1000);
        QTest::newRow("largest NUMERIC(18,2) the program carries")
            << u"922337203685477.58"_s << qint64(9223372036854775800);
        QTest::newRow("large negative") << u"-922337203685477.58"_s << qint64(-9223372036854775800);
    }
    void numericExact()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, units);
        // nextId provides an unused key, and N and TL fill the NOT NULL code and currency columns.
        const qint64 id = DMdb().nextId();
        DMdb().execute(
            u"INSERT INTO carkart (id, carkod, bakiye, pb) VALUES (%1, 'N', %2, 'TL')"_s.arg(id).arg(stored));
        const ResultSet rs = selectRows(u"SELECT bakiye FROM carkart WHERE id = %1"_s.arg(id));
        QCOMPARE(rs.field(0).type, FieldType::Money);
        QCOMPARE(rs.money(0, 0).units(), units);
        // The text form must equal Money's own SQL rendering of the same units.
        QCOMPARE(rs.text(0, 0), Money::fromUnits(units).toSql());
        // and back again through the SQL text form
        DMdb().execute(
            u"UPDATE carkart SET bakiye = %1 WHERE id = %2"_s.arg(ParaSql(rs.money(0, 0))).arg(id));
        QCOMPARE(selectRows(u"SELECT bakiye FROM carkart WHERE id = %1"_s.arg(id)).money(0, 0).units(),
                 units);
    }

    // A value beyond what Money holds is an error, not a wrapped-around amount.
    void moneyOverflowIsAnError()
    {
        // Fills the set with a known row before a failing select is run into the same set.
        ResultSet rs = selectRows(u"SELECT 1 ONE FROM RDB$DATABASE"_s);
        try {
            // At four decimals this value is 10^19 units, beyond the qint64 maximum of about
            // 9.22×10^18, even though NUMERIC(18,2) holds it.
            DMdb().select(u"SELECT CAST(1000000000000000.00 AS NUMERIC(18,2)) BIG FROM RDB$DATABASE"_s, rs);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"1000000000000000.00"_s), qPrintable(e.message()));
            QVERIFY(e.message().contains(u"BIG"_s));
        }
        QCOMPARE(rs.field(0).name, u"ONE"_s); // the failed query left the set as it was
        QCOMPARE(rs.integer(0, 0), 1);
    }

    void fieldTypes_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // Integers of every width and the boolean come back as Integer, exact numerics of any
        // scale as Money, and everything else, DOUBLE PRECISION included, as Text.
        const int I = int(FieldType::Integer), M = int(FieldType::Money), T = int(FieldType::Text);
        QTest::newRow("smallint") << u"CAST(-7 AS SMALLINT)"_s << I << u"-7"_s;
        QTest::newRow("integer") << u"CAST(2147483647 AS INTEGER)"_s << I << u"2147483647"_s;
        QTest::newRow("bigint") << u"CAST(9223372036854775807 AS BIGINT)"_s << I << u"9223372036854775807"_s;
        QTest::newRow("numeric 18,4") << u"CAST(1.2345 AS NUMERIC(18,4))"_s << M << u"1.2345"_s;
        QTest::newRow("numeric 8,2") << u"CAST(-123456.78 AS NUMERIC(8,2))"_s << M << u"-123456.78"_s;
        QTest::newRow("numeric 4,1 smallint") << u"CAST(-12.5 AS NUMERIC(4,1))"_s << M << u"-12.5"_s;
        // Multiplying two scale-2 numerics gives scale 4 in the engine. 1.25 × 2.5 is 3.1250,
        // whose text drops the trailing zero.
        QTest::newRow("product scale -4")
            << u"CAST(1.25 AS NUMERIC(18,2)) * CAST(2.5 AS NUMERIC(18,2))"_s << M << u"3.125"_s;
        QTest::newRow("varchar") << u"CAST('Çağrı' AS VARCHAR(20))"_s << T << u"Çağrı"_s;
        QTest::newRow("char keeps no padding") << u"CAST('ab' AS CHAR(5))"_s << T << u"ab"_s;
        QTest::newRow("date") << u"CAST('2012-11-07' AS DATE)"_s << T << u"2012-11-07"_s;
        QTest::newRow("time") << u"CAST('17:15:00' AS TIME)"_s << T << u"17:15:00"_s;
        QTest::newRow("time fraction") << u"CAST('17:15:00.25' AS TIME)"_s << T << u"17:15:00.25"_s;
        QTest::newRow("timestamp") << u"CAST('2012-11-07 17:15:09' AS TIMESTAMP)"_s << T
                                   << u"2012-11-07 17:15:09"_s;
        QTest::newRow("text blob") << u"CAST('Öğrenci işleri' AS BLOB SUB_TYPE TEXT)"_s << T
                                   << u"Öğrenci işleri"_s;
        QTest::newRow("double") << u"CAST(0.5 AS DOUBLE PRECISION)"_s << T << u"0.5"_s;
        QTest::newRow("boolean") << u"(1 = 1)"_s << I << u"1"_s;
    }
    void fieldTypes()
    {
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(QString, text);
        // The alias is unquoted, so the engine reports it in upper case as DEGER.
        const ResultSet rs = selectRows(u"SELECT "_s + expression + u" AS deger FROM RDB$DATABASE"_s);
        QVERIFY(rs.isOpen());
        // A freshly filled set is open and positioned on its first row.
        QCOMPARE(rs.pos(), 0);
        QCOMPARE(rs.fieldCount(), 1);
        QCOMPARE(rs.field(0).name, u"DEGER"_s);
        QCOMPARE(int(rs.field(0).type), type);
        QCOMPARE(rs.text(0, 0), text);
    }

    void fieldsFromColumns()
    {
        const ResultSet rs =
            selectRows(u"SELECT id, kaskod, adi, bakiye, pb AS para_birimi FROM kaskart ORDER BY id"_s);
        QCOMPARE(rs.fieldCount(), 5);
        QCOMPARE(rs.field(0).name, u"ID"_s);
        QCOMPARE(rs.field(0).type, FieldType::Integer);
        QVERIFY(rs.field(0).required); // DID is NOT NULL
        QCOMPARE(rs.field(1).name, u"KASKOD"_s);
        QVERIFY(rs.field(1).required);
        QCOMPARE(rs.field(4).name, u"PARA_BIRIMI"_s);
        QCOMPARE(rs.field(2).name, u"ADI"_s);
        // adi uses DADI, which carries no NOT NULL.
        QVERIFY(!rs.field(2).required);
        QCOMPARE(rs.field(3).type, FieldType::Money);
        QCOMPARE(rs.rowCount(), 4);
        // Row 0 is id 5, the first seeded box.
        QCOMPARE(rs.text(0, 2), u"TÜRK LIRASI"_s);
    }

    void nullAndEmptyText()
    {
        // The empty strings in adi and telefon stay non-null. eposta, given NULL, and bakiye, left
        // out, are both null, which shows that DPARA supplies no default.
        DMdb().execute(
            u"INSERT INTO carkart (id, carkod, adi, telefon, eposta, pb) VALUES (50, 'NE', '', '', NULL, 'TL')"_s);
        const ResultSet rs = selectRows(u"SELECT adi, telefon, eposta, bakiye FROM carkart WHERE id = 50"_s);
        QVERIFY(!rs.isNull(0, 0));
        QCOMPARE(rs.text(0, 0), QString(u""_s));
        QVERIFY(!rs.isNull(0, 1));
        QVERIFY(rs.isNull(0, 2));
        QVERIFY(rs.isNull(0, 3));
    }

    void turkishTextRoundTrip()
    {
        // Letters and signs that all exist in WIN1254, including the euro and per-mille signs and
        // guillemets, plus an apostrophe that quoteSql doubles.
        const QString text = u"ĞÜŞİÖÇ ğüşıöç € ‰ « » Şube'nin"_s;
        DMdb().execute(insertCard(60, u"TR"_s, text));
        QCOMPARE(selectRows(u"SELECT adi FROM carkart WHERE id = 60"_s).text(0, 0), text);
    }

    // Text the code page cannot hold is refused before anything reaches the database.
    void unstorableTextRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("emoji") << u"Kahve ☕ dükkanı 😀"_s << u"☕"_s;
        QTest::newRow("chinese") << u"北京 Ticaret"_s << u"北"_s;
        QTest::newRow("undefined byte 0x81") << u"a\u0081b"_s << u"U+0081"_s;
        QTest::newRow("C1 control 0x9D") << u"a\u009Db"_s << u"U+009D"_s;
    }
    void unstorableTextRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        // The row count before the attempt; it must be unchanged after the refusal.
        const qint64 before = count(u"1 = 1"_s);
        try {
            DMdb().execute(insertCard(70, u"BAD"_s, text));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(
                e.message().startsWith(
                    u"Metin, Türkçe Windows kod sayfasında (WIN1254) bulunmayan karakterler içeriyor: "_s),
                qPrintable(e.message()));
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        QCOMPARE(count(u"1 = 1"_s), before);
        // A select carrying the same text as a literal must be refused as well.
        QVERIFY_THROWS_EXCEPTION(DbError, selectRows(u"SELECT '"_s + text + u"' FROM RDB$DATABASE"_s));
        // Each of the four letters of ışık encodes to a single byte.
        QVERIFY(FbCodec::encode(u"ışık"_s).size() == 4);
    }

    void affectedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("rows");
        // The expected counts follow the seeds: four kaskart rows and three doviz rows.
        QTest::newRow("insert") << insertCard(80, u"A1"_s) << qint64(1);
        QTest::newRow("update all boxes") << u"UPDATE kaskart SET bakiye = bakiye + 1"_s << qint64(4);
        QTest::newRow("update one") << u"UPDATE kaskart SET adi = 'X' WHERE ID=5"_s << qint64(1);
        QTest::newRow("update none") << u"UPDATE kaskart SET adi = 'X' WHERE ID=-1"_s << qint64(0);
        QTest::newRow("delete three") << u"delete from doviz where  ID > 0"_s << qint64(3);
        QTest::newRow("delete none") << u"delete from doviz where  ID = 999"_s << qint64(0);
    }
    void affectedRows()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, rows);
        QCOMPARE(DMdb().execute(sql), rows);
        // Each statement runs twice. An insert is undone by deleting id 80, which again counts 1;
        // updates touch the same rows again; deletes find nothing the second time and count 0.
        QCOMPARE(DMdb().execute(sql.startsWith(u"INSERT"_s) ? u"DELETE FROM carkart WHERE id = 80"_s : sql),
                 sql.startsWith(u"delete"_s) ? 0 : rows); // repeated: deletes find nothing left
    }

    // Outside a unit each write is committed at once: another attachment sees it.
    void writesCommitOutsideUnits()
    {
        // No unit is open, so this write is committed before the next line checks it.
        DMdb().execute(insertCard(90, u"AC"_s));
        QCOMPARE(committedCount(m_db->path(), u"id = 90"_s), 1);
    }

    void unitRollsBackOnError()
    {
        const qint64 before = count(u"1 = 1"_s);
        try {
            // When the exception unwinds the scope, the unit ends without commit. Insert 91 is
            // rolled back and insert 93 never runs.
            FbUnit unit;
            DMdb().execute(insertCard(91, u"U1"_s));
            DMdb().execute(insertCard(91, u"U2"_s)); // the same id: the primary key refuses it
            DMdb().execute(insertCard(93, u"U3"_s));
            unit.commit();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"PK_CARKART"_s), qPrintable(e.message()));
        }
        // After the rollback no unit remains, and neither this connection nor another attachment
        // sees any of the rows.
        QVERIFY(!DMdb().inUnit());
        QCOMPARE(count(u"1 = 1"_s), before);
        QCOMPARE(committedCount(m_db->path(), u"id IN (91, 93)"_s), 0);
        // and the connection carries on
        QCOMPARE(DMdb().execute(insertCard(94, u"U4"_s)), 1);
        QCOMPARE(committedCount(m_db->path(), u"id = 94"_s), 1);
    }

    void unitCommitsAtItsEnd()
    {
        FbUnit unit;
        DMdb().execute(insertCard(95, u"C1"_s));
        DMdb().execute(insertCard(96, u"C2"_s));
        // Inside the open unit, other attachments see nothing yet.
        QCOMPARE(committedCount(m_db->path(), u"id IN (95, 96)"_s), 0);
        unit.commit();
        QCOMPARE(committedCount(m_db->path(), u"id IN (95, 96)"_s), 2);
    }

    void nestedUnitsCommitAtTheOutermost()
    {
        {
            FbUnit outer;
            DMdb().execute(insertCard(100, u"O1"_s));
            {
                FbUnit inner;
                DMdb().execute(insertCard(101, u"I1"_s));
                // An inner commit only closes the inner unit: depth falls back to 1 and nothing is
                // committed until the outermost commit.
                inner.commit();
            }
            QCOMPARE(DMdb().unitDepth(), 1);
            QCOMPARE(committedCount(m_db->path(), u"id IN (100, 101)"_s), 0);
            outer.commit();
        }
        QCOMPARE(committedCount(m_db->path(), u"id IN (100, 101)"_s), 2);
    }

    // An inner rollback takes the whole outer unit with it; the outer unit cannot then
    // pretend to succeed.
    void innerRollbackFailsTheOuterUnit()
    {
        bool commitFailed = false;
        {
            FbUnit outer;
            DMdb().execute(insertCard(110, u"O1"_s));
            {
                FbUnit inner;
                DMdb().execute(insertCard(111, u"I1"_s));
            } // no commit: rolled back
            // The inner unit's rollback also removed the outer unit's row 110.
            QCOMPARE(count(u"id IN (110, 111)"_s), 0);
            // Writes are refused while the outer unit is still open but already rolled back.
            QVERIFY_THROWS_EXCEPTION(DbError, DMdb().execute(insertCard(112, u"O2"_s)));
            try {
                // The outer commit must throw a message about the rollback instead of succeeding.
                outer.commit();
            } catch (const DbError &e) {
                commitFailed = true;
                QVERIFY(e.message().contains(u"geri alındı"_s));
            }
        }
        QVERIFY(commitFailed);
        QVERIFY(!DMdb().inUnit());
        QCOMPARE(committedCount(m_db->path(), u"id IN (110, 111, 112)"_s), 0);
        QCOMPARE(DMdb().execute(insertCard(113, u"OK"_s)), 1); // a new unit-free write works again
    }

    void closeRollsBackAnOpenUnit()
    {
        FbUnit unit;
        DMdb().execute(insertCard(120, u"CL"_s));
        // Closing ends the unit's transaction, so the later commit throws. The following count
        // runs on a new attachment and finds no row 120.
        DMdb().close();
        QVERIFY(!DMdb().isConnected());
        QVERIFY_THROWS_EXCEPTION(DbError, unit.commit());
        QCOMPARE(count(u"id = 120"_s), 0);
    }

    void reconnectAfterClose()
    {
        QCOMPARE(selectRows(u"SELECT COUNT(*) FROM pb"_s).integer(0, 0), 4);
        QVERIFY(DMdb().isConnected());
        DMdb().close();
        QVERIFY(!DMdb().isConnected());
        // nextId attaches again on demand, and the generator continues from the seeds' 11.
        QCOMPARE(DMdb().nextId(), 12);
        QVERIFY(DMdb().isConnected());
        // Setting a name detaches even when the path is the same; the next call reattaches, and
        // the generator has moved on to 13.
        DMdb().setDatabaseName(m_db->path());
        QVERIFY(!DMdb().isConnected());
        QCOMPARE(DMdb().databaseName(), m_db->path());
        QCOMPARE(DMdb().nextId(), 13);
    }

    // A prepared statement is reused, its rows never are.
    void repeatedQuerySeesNewRows()
    {
        const QString sql = u"SELECT COUNT(*) FROM carkart"_s;
        const qint64 before = selectRows(sql).integer(0, 0);
        DMdb().execute(insertCard(130, u"R1"_s));
        // With the statement cached, the second run must still count the new row.
        QCOMPARE(selectRows(sql).integer(0, 0), before + 1);
        // A limit of 0 empties the cache, so each statement is prepared anew.
        DMdb().connection().setStatementCacheLimit(0);
        QCOMPARE(DMdb().connection().cachedStatements(), 0);
        QCOMPARE(selectRows(sql).integer(0, 0), before + 1);
        // Puts the limit back to 64 for the rest of the run.
        DMdb().connection().setStatementCacheLimit(64);
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shape"); // empty: nothing lifted
        // Literals in conditions, SET expressions, VALUES and IN lists become ?. Select-list
        // literals, CASE, LIKE patterns, products, typed or introduced literals, statements with
        // their own parameters, DDL and exponents leave the statement unlifted.
        QTest::newRow("condition and doubled quote") << u"SELECT a FROM t WHERE k = 'O''Neil' AND n = -5"_s
                                                     << u"SELECT a FROM t WHERE k = ? AND n = ?"_s;
        QTest::newRow("subtraction keeps its operator")
            << u"UPDATE t SET b = b - 12.34 WHERE id = 7"_s << u"UPDATE t SET b = b - ? WHERE id = ?"_s;
        QTest::newRow("values, function left alone")
            << u"INSERT INTO t (a, b, c) VALUES (gen_id(g, 1), 'x', -1.5)"_s
            << u"INSERT INTO t (a, b, c) VALUES (gen_id(g, 1), ?, ?)"_s;
        QTest::newRow("select list, case, pattern, product")
            << u"SELECT 'x', CASE WHEN a > 1 THEN 2 END FROM t WHERE a LIKE 'b%' AND b * 2 > 3 / c"_s
            << QString();
        QTest::newRow("comment with a quote") << u"SELECT a FROM t /* it's */ WHERE -- don't\n k = 'v'"_s
                                              << u"SELECT a FROM t /* it's */ WHERE -- don't\n k = ?"_s;
        QTest::newRow("typed and introduced literals")
            << u"SELECT a FROM t WHERE d = DATE '2014-01-01' AND k = _WIN1254 'x'"_s << QString();
        QTest::newRow("own parameters") << u"SELECT a FROM t WHERE k = ? AND n = 5"_s << QString();
        QTest::newRow("not a query") << u"CREATE TABLE x (a INTEGER DEFAULT 5)"_s << QString();
        QTest::newRow("in list and subquery")
            << u"SELECT a FROM t WHERE k IN ('a', 'b') AND n IN (SELECT 1 FROM u WHERE m = 2)"_s
            << u"SELECT a FROM t WHERE k IN (?, ?) AND n IN (SELECT 1 FROM u WHERE m = ?)"_s;
        QTest::newRow("exponent") << u"SELECT a FROM t WHERE n = 1e5"_s << QString();
    }
    void shapes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shape);
        SqlShape out;
        // liftLiterals works on UTF-8 bytes and reports whether it rewrote anything; when it did
        // not, the expected shape is the empty string.
        const bool lifted = liftLiterals(sql.toUtf8(), out);
        QCOMPARE(lifted ? QString::fromUtf8(out.sql) : QString(), shape);
    }

    // Every case runs with its literals in place and then through the shared prepared statement;
    // fields, types, values and failures must agree.
    void liftedQueryMatchesLiteral_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("lifted");
        const QString from = u"SELECT id, carkod, bakiye FROM carkart WHERE "_s;
        QTest::newRow("text") << from + u"carkod = 'C1'"_s << true;
        QTest::newRow("doubled quote") << from + u"carkod = 'O''Neil'"_s << true;
        QTest::newRow("turkish") << from + u"adi = 'ışık ŞEN'"_s << true;
        // Rows marked false must not be lifted, yet must still give exactly what the literal run
        // gives.
        QTest::newRow("longer than the column") << from + u"carkod = 'LONGER-THAN-FIFTEEN'"_s << false;
        QTest::newRow("negative") << from + u"bakiye = -5"_s << true;
        QTest::newRow("negative fraction") << from + u"bakiye > -5.5"_s << true;
        QTest::newRow("more decimals than the column") << from + u"bakiye = 12.345"_s << false;
        QTest::newRow("integer written with a point") << from + u"id = 900.0"_s << true;
        QTest::newRow("fraction against an integer") << from + u"id < 900.5"_s << false;
        QTest::newRow("beyond integer") << from + u"id < 2147483648"_s << false;
        QTest::newRow("text against an integer") << from + u"id = '900'"_s << true;
        QTest::newRow("text with a leading zero") << from + u"id = '0900'"_s << true;
        QTest::newRow("text fraction against an integer") << from + u"id < '900.5'"_s << false;
        QTest::newRow("text that is no number") << from + u"id = 'x'"_s << false;
        QTest::newRow("text with spaces") << from + u"id = ' 900'"_s << false;
        QTest::newRow("sum with a smaller step") << from + u"bakiye + 0.001 > 12.34"_s << false;
        QTest::newRow("sum against a literal") << from + u"bakiye + 1 > 12.34"_s << false; // untyped
        QTest::newRow("product") << from + u"bakiye * 2 = 24.68"_s << true;
        QTest::newRow("quotient") << from + u"bakiye / 3 > 4"_s << true;
        QTest::newRow("round") << from + u"round(bakiye, 1) = 12.3"_s << true;
        QTest::newRow("coalesce") << from + u"coalesce(telefon, 'yok') = 'yok'"_s << true;
        QTest::newRow("select list")
            << u"SELECT 'sabit' AS t, bakiye + 12.345 AS u, 7 AS v FROM carkart WHERE id = 900"_s << true;
        QTest::newRow("case") << u"SELECT CASE WHEN bakiye > 0 THEN 'A' ELSE 'BB' END AS t FROM carkart "
                                 "WHERE id >= 900 ORDER BY id"_s
                              << true;
        QTest::newRow("like") << from + u"adi LIKE 'Al%'"_s << false;
        QTest::newRow("like beside a condition") << from + u"carkod LIKE 'C%' AND id = 900"_s << true;
        QTest::newRow("timestamp") << from + u"carkod IN (SELECT carkod FROM carhrk "
                                             "WHERE CAST(zaman AS TIMESTAMP) >= '2014-03-01 09:30:00')"_s
                                   << true;
        QTest::newRow("date") << u"SELECT id FROM carhrk WHERE CAST(zaman AS DATE) = '2014-03-01'"_s << true;
        QTest::newRow("time text") << u"SELECT id FROM carhrk WHERE zaman >= '2014-03-01'"_s << true;
        QTest::newRow("null") << from + u"telefon IS NULL OR id = 902"_s << true;
        QTest::newRow("in list") << from + u"carkod IN ('C1', 'O''Neil')"_s << true;
        QTest::newRow("between") << from + u"bakiye BETWEEN -10 AND 12.34"_s << true;
        QTest::newRow("subquery") << from + u"carkod IN (SELECT carkod FROM carhrk WHERE borc > 1.5)"_s
                                  << true;
        QTest::newRow("literal on both sides") << from + u"1 = 1 AND id = 900"_s << false;
        QTest::newRow("first and order")
            << u"SELECT FIRST 1 carkod FROM carkart WHERE pb = 'TL' ORDER BY 1"_s << true;
        QTest::newRow("error stays an error") << from + u"nosuch = 5"_s << false;
    }
    void liftedQueryMatchesLiteral()
    {
        QFETCH(QString, sql);
        QFETCH(bool, lifted);
        seedLiftingRows();
        FbConnection &c = DMdb().connection();
        // With the cache off, the statement runs as written and liftedRuns must not move; this
        // gives the reference result.
        c.setStatementCacheLimit(0);
        const qint64 before = c.liftedRuns();
        const QString literal = describe([&](ResultSet &rs) { DMdb().select(sql, rs); });
        QCOMPARE(c.liftedRuns(), before);
        c.setStatementCacheLimit(64);
        for (int run = 0; run < 2; ++run) // prepared, then from the cache
            QCOMPARE(describe([&](ResultSet &rs) { DMdb().select(sql, rs); }), literal);
        // The two cached runs count as lifted only for a lifted shape: 2 for rows marked true, 0
        // for the others.
        QCOMPARE(c.liftedRuns() - before, lifted ? 2 : 0);
    }

    void liftedWriteMatchesLiteral_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("lifted");
        QTest::newRow("sum rounds in the literal form")
            << u"UPDATE carkart SET bakiye = bakiye + 12.345 WHERE id = 901"_s << false;
        QTest::newRow("difference") << u"UPDATE carkart SET bakiye = bakiye - 0.01 WHERE id = 901"_s << true;
        QTest::newRow("product") << u"UPDATE carkart SET bakiye = bakiye * 1.5 WHERE id = 900"_s << true;
        QTest::newRow("quotient") << u"UPDATE carkart SET bakiye = bakiye / 3 WHERE id = 900"_s << true;
        QTest::newRow("concatenation") << u"UPDATE carkart SET adi = adi || 'ş' WHERE id = 900"_s << true;
        QTest::newRow("null") << u"UPDATE carkart SET telefon = NULL WHERE carkod = 'C1'"_s << true;
        QTest::newRow("insert") << u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) "
                                   "VALUES (903, 'Y''Z', 'Çağ', -1.5, 'TL')"_s
                                << true;
        QTest::newRow("insert rounding") << u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) "
                                            "VALUES (904, 'A', 'B', 1.005, 'TL')"_s
                                         << false;
        QTest::newRow("insert too long") << u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) "
                                            "VALUES (905, 'LONGER-THAN-FIFTEEN', 'B', 1, 'TL')"_s
                                         << false;
        QTest::newRow("quoted numbers, as the table helper writes them")
            << u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES ('906', 'Q', 'R', '-7.5', 'TL')"_s
            << true;
        QTest::newRow("quoted number rounding")
            << u"UPDATE carkart SET bakiye = '7.125' WHERE id = 900"_s << false;
        QTest::newRow("number into text") << u"UPDATE carkart SET telefon = 5 WHERE id = 900"_s << false;
    }
    void liftedWriteMatchesLiteral()
    {
        QFETCH(QString, sql);
        QFETCH(bool, lifted);
        seedLiftingRows();
        FbConnection &c = DMdb().connection();
        // Each run makes the write inside a unit, reads all of carkart, then rolls back, so all
        // three runs start from the same committed seed rows.
        const auto writeAndRead = [&] {
            QString after;
            DMdb().beginUnit();
            try {
                DMdb().execute(sql);
                after = describe([](ResultSet &rs) {
                    DMdb().select(u"SELECT id, carkod, adi, bakiye, telefon FROM carkart ORDER BY id"_s, rs);
                });
            } catch (const DbError &) {
                after = u"error"_s;
            }
            DMdb().rollbackUnit();
            return after;
        };
        c.setStatementCacheLimit(0);
        const qint64 before = c.liftedRuns();
        const QString literal = writeAndRead();
        c.setStatementCacheLimit(64);
        QCOMPARE(writeAndRead(), literal);
        QCOMPARE(writeAndRead(), literal);
        QCOMPARE(c.liftedRuns() - before, lifted ? 2 : 0);
    }

    void sharedStatementsFollowTheSchema()
    {
        FbConnection &c = DMdb().connection();
        // Two selects that differ only in the code share one prepared shape, so prepares does not
        // grow.
        QCOMPARE(selectRows(u"SELECT * FROM pb WHERE pbkod = 'TL'"_s).fieldCount(), 5);
        const qint64 prepares = c.prepares();
        QCOMPARE(selectRows(u"SELECT * FROM pb WHERE pbkod = 'USD'"_s).fieldCount(), 5);
        QCOMPARE(c.prepares(), prepares); // one shape for both values
        // After the column is added, the cached shape must not return the old five fields.
        DMdb().execute(u"ALTER TABLE pb ADD ekstra INTEGER"_s);
        QCOMPARE(selectRows(u"SELECT * FROM pb WHERE pbkod = 'EUR'"_s).fieldCount(), 6);
        DMdb().close(); // a new attachment starts with nothing prepared
        QCOMPARE(selectRows(u"SELECT * FROM pb WHERE pbkod = 'TL'"_s).fieldCount(), 6);
        // The new attachment's cache holds only the statement just run.
        QCOMPARE(DMdb().connection().cachedStatements(), 1);
    }

    void cacheDropsTheLeastRecentlyUsed()
    {
        FbConnection &c = DMdb().connection();
        // With room for two, a third distinct statement evicts the one used longest ago.
        c.setStatementCacheLimit(2);
        const QString a = u"SELECT pbkod FROM pb WHERE id = 1"_s, b = u"SELECT ack FROM pb WHERE id = 1"_s,
                      d = u"SELECT sira FROM pb WHERE id = 1"_s;
        selectRows(a);
        selectRows(b);
        selectRows(a); // a is now the most recent
        selectRows(d); // drops b
        const qint64 prepares = c.prepares();
        // a is still cached and needs no prepare; b was evicted and is prepared once more.
        selectRows(a);
        QCOMPARE(c.prepares(), prepares);
        selectRows(b);
        QCOMPARE(c.prepares(), prepares + 1);
        c.setStatementCacheLimit(64);
    }

    void engineErrorCarriesCodes()
    {
        try {
            selectRows(u"SELECT nosuchcolumn FROM pb"_s);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"NOSUCHCOLUMN"_s), qPrintable(e.message()));
            QCOMPARE(e.sqlCode(), -206);
            QCOMPARE(e.gdsCode(), 335544569L); // dynamic SQL error
            QCOMPARE(e.sqlState(), u"42S22"_s);
        }
        QVERIFY(DMdb().isConnected()); // a statement error leaves the connection alone
    }

    void noDatabaseChosen()
    {
        // An empty name makes queries fail until a path is set again.
        DMdb().setDatabaseName(QString());
        QVERIFY_THROWS_EXCEPTION(DbError, selectRows(u"SELECT 1 FROM RDB$DATABASE"_s));
        DMdb().setDatabaseName(m_db->path());
    }

    // The embedded engine lets one process open a file; the second is told so in Turkish.
    void databaseInUseByAnotherProgram()
    {
        // Closes the shared connection first so the external isql can take the file.
        DMdb().close();
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(u"isql-fb"_s, {u"-user"_s, u"plok"_s, u"-password"_s, u"plok"_s, m_db->path()});
        // Without the isql-fb tool the test is skipped instead of failed.
        if (!isql.waitForStarted(5000))
            VEZA_SKIP("isql-fb is not installed");
        isql.write("SELECT COUNT(*) FROM pb;\n");
        QByteArray output;
        // Output is collected until the count 4 appears, waiting up to 20 seconds.
        QTRY_VERIFY2_WITH_TIMEOUT((output += isql.readAll()).contains("4"), output.constData(),
                                  20000); // it holds the database now
        try {
            selectRows(u"SELECT 1 FROM RDB$DATABASE"_s);
            QFAIL("the database opened twice");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(u"Veritabanı başka bir program tarafından kullanılıyor: "_s +
                                            m_db->path()),
                     qPrintable(e.message()));
            // The engine's own message text follows the Turkish prefix.
            QVERIFY(e.message().contains(u"engine instance"_s));
        }
        isql.write("quit;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(20000));
        // Once isql has quit, the shared connection attaches again and reads the four currencies.
        QCOMPARE(selectRows(u"SELECT COUNT(*) FROM pb"_s).integer(0, 0), 4);
    }
};

VEZA_TEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"

using namespace Qt::StringLiterals;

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

#include <QProcess>
#include <QtTest>
#include <unistd.h>

namespace {

ResultSet query(const QString &sql)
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

qint64 count(const QString &where)
{
    return query(u"SELECT COUNT(*) FROM carkart WHERE "_s + where).integer(0, 0);
}

// What another attachment sees: only committed work.
qint64 committedCount(const QString &path, const QString &where)
{
    FbConnection other;
    other.attach(path, u"plok"_s, u"plok"_s);
    FbTransaction tr(other);
    ResultSet rs;
    other.select(tr, u"SELECT COUNT(*) FROM carkart WHERE "_s + where, rs);
    return rs.integer(0, 0);
}

QString insertCard(qint64 id, const QString &code, const QString &name = u"x"_s)
{
    return u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (%1, %2, %3, 0, 'TL')"_s.arg(id).arg(
        quoteSql(code), quoteSql(name));
}

} // namespace

class TestFirebird : public QObject
{
    Q_OBJECT

    MessageRecorder m_messages;
    std::unique_ptr<TempDb> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*m_db);
    }
    void cleanup()
    {
        QCOMPARE(DMdb().unitDepth(), 0);
        m_db.reset();
    }

    void lockFolderIsTheUsers()
    {
        query(u"SELECT 1 FROM RDB$DATABASE"_s);
        const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
        QVERIFY(!folder.isEmpty());
        QFileInfo info(folder);
        QVERIFY(info.isDir());
        QCOMPARE(info.ownerId(), uint(::geteuid()));
    }

    // Money columns come back as the exact scaled integer, never through a double.
    void numericExact_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("units");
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
        const qint64 id = DMdb().nextId();
        DMdb().execute(
            u"INSERT INTO carkart (id, carkod, bakiye, pb) VALUES (%1, 'N', %2, 'TL')"_s.arg(id).arg(stored));
        const ResultSet rs = query(u"SELECT bakiye FROM carkart WHERE id = %1"_s.arg(id));
        QCOMPARE(rs.field(0).type, FieldType::Money);
        QCOMPARE(rs.money(0, 0).units(), units);
        QCOMPARE(rs.text(0, 0), Money::fromUnits(units).toSql());
        // and back again through the SQL text form
        DMdb().execute(
            u"UPDATE carkart SET bakiye = %1 WHERE id = %2"_s.arg(ParaSql(rs.money(0, 0))).arg(id));
        QCOMPARE(query(u"SELECT bakiye FROM carkart WHERE id = %1"_s.arg(id)).money(0, 0).units(), units);
    }

    // A value beyond what Money holds is an error, not a wrapped-around amount.
    void moneyOverflowIsAnError()
    {
        ResultSet rs = query(u"SELECT 1 ONE FROM RDB$DATABASE"_s);
        try {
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
        const int I = int(FieldType::Integer), M = int(FieldType::Money), T = int(FieldType::Text);
        QTest::newRow("smallint") << u"CAST(-7 AS SMALLINT)"_s << I << u"-7"_s;
        QTest::newRow("integer") << u"CAST(2147483647 AS INTEGER)"_s << I << u"2147483647"_s;
        QTest::newRow("bigint") << u"CAST(9223372036854775807 AS BIGINT)"_s << I << u"9223372036854775807"_s;
        QTest::newRow("numeric 18,4") << u"CAST(1.2345 AS NUMERIC(18,4))"_s << M << u"1.2345"_s;
        QTest::newRow("numeric 8,2") << u"CAST(-123456.78 AS NUMERIC(8,2))"_s << M << u"-123456.78"_s;
        QTest::newRow("numeric 4,1 smallint") << u"CAST(-12.5 AS NUMERIC(4,1))"_s << M << u"-12.5"_s;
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
        const ResultSet rs = query(u"SELECT "_s + expression + u" AS deger FROM RDB$DATABASE"_s);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.pos(), 0);
        QCOMPARE(rs.fieldCount(), 1);
        QCOMPARE(rs.field(0).name, u"DEGER"_s);
        QCOMPARE(int(rs.field(0).type), type);
        QCOMPARE(rs.text(0, 0), text);
    }

    void fieldsFromColumns()
    {
        const ResultSet rs =
            query(u"SELECT id, kaskod, adi, bakiye, pb AS para_birimi FROM kaskart ORDER BY id"_s);
        QCOMPARE(rs.fieldCount(), 5);
        QCOMPARE(rs.field(0).name, u"ID"_s);
        QCOMPARE(rs.field(0).type, FieldType::Integer);
        QVERIFY(rs.field(0).required); // DID is NOT NULL
        QCOMPARE(rs.field(1).name, u"KASKOD"_s);
        QVERIFY(rs.field(1).required);
        QCOMPARE(rs.field(4).name, u"PARA_BIRIMI"_s);
        QCOMPARE(rs.field(2).name, u"ADI"_s);
        QVERIFY(!rs.field(2).required);
        QCOMPARE(rs.field(3).type, FieldType::Money);
        QCOMPARE(rs.rowCount(), 4);
        QCOMPARE(rs.text(0, 2), u"TÜRK LIRASI"_s);
    }

    void nullAndEmptyText()
    {
        DMdb().execute(
            u"INSERT INTO carkart (id, carkod, adi, telefon, eposta, pb) VALUES (50, 'NE', '', '', NULL, 'TL')"_s);
        const ResultSet rs = query(u"SELECT adi, telefon, eposta, bakiye FROM carkart WHERE id = 50"_s);
        QVERIFY(!rs.isNull(0, 0));
        QCOMPARE(rs.text(0, 0), QString(u""_s));
        QVERIFY(!rs.isNull(0, 1));
        QVERIFY(rs.isNull(0, 2));
        QVERIFY(rs.isNull(0, 3));
    }

    void turkishTextRoundTrip()
    {
        const QString text = u"ĞÜŞİÖÇ ğüşıöç € ‰ « » Şube'nin"_s;
        DMdb().execute(insertCard(60, u"TR"_s, text));
        QCOMPARE(query(u"SELECT adi FROM carkart WHERE id = 60"_s).text(0, 0), text);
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
        QVERIFY_THROWS_EXCEPTION(DbError, query(u"SELECT '"_s + text + u"' FROM RDB$DATABASE"_s));
        QVERIFY(FbCodec::encode(u"ışık"_s).size() == 4);
    }

    void affectedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("rows");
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
        QCOMPARE(DMdb().execute(sql.startsWith(u"INSERT"_s) ? u"DELETE FROM carkart WHERE id = 80"_s : sql),
                 sql.startsWith(u"delete"_s) ? 0 : rows); // repeated: deletes find nothing left
    }

    // Outside a unit each write is committed at once: another attachment sees it.
    void writesCommitOutsideUnits()
    {
        DMdb().execute(insertCard(90, u"AC"_s));
        QCOMPARE(committedCount(m_db->path(), u"id = 90"_s), 1);
    }

    void unitRollsBackOnError()
    {
        const qint64 before = count(u"1 = 1"_s);
        try {
            FbUnit unit;
            DMdb().execute(insertCard(91, u"U1"_s));
            DMdb().execute(insertCard(91, u"U2"_s)); // the same id: the primary key refuses it
            DMdb().execute(insertCard(93, u"U3"_s));
            unit.commit();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"PK_CARKART"_s), qPrintable(e.message()));
        }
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
            QCOMPARE(count(u"id IN (110, 111)"_s), 0);
            QVERIFY_THROWS_EXCEPTION(DbError, DMdb().execute(insertCard(112, u"O2"_s)));
            try {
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
        DMdb().close();
        QVERIFY(!DMdb().isConnected());
        QVERIFY_THROWS_EXCEPTION(DbError, unit.commit());
        QCOMPARE(count(u"id = 120"_s), 0);
    }

    void reconnectAfterClose()
    {
        QCOMPARE(query(u"SELECT COUNT(*) FROM pb"_s).integer(0, 0), 4);
        QVERIFY(DMdb().isConnected());
        DMdb().close();
        QVERIFY(!DMdb().isConnected());
        QCOMPARE(DMdb().nextId(), 12);
        QVERIFY(DMdb().isConnected());
        DMdb().setDatabaseName(m_db->path());
        QVERIFY(!DMdb().isConnected());
        QCOMPARE(DMdb().databaseName(), m_db->path());
        QCOMPARE(DMdb().nextId(), 13);
    }

    // A prepared statement is reused, its rows never are.
    void repeatedQuerySeesNewRows()
    {
        const QString sql = u"SELECT COUNT(*) FROM carkart"_s;
        const qint64 before = query(sql).integer(0, 0);
        DMdb().execute(insertCard(130, u"R1"_s));
        QCOMPARE(query(sql).integer(0, 0), before + 1);
        DMdb().connection().setStatementCacheLimit(0);
        QCOMPARE(DMdb().connection().cachedStatements(), 0);
        QCOMPARE(query(sql).integer(0, 0), before + 1);
        DMdb().connection().setStatementCacheLimit(64);
    }

    void engineErrorCarriesCodes()
    {
        try {
            query(u"SELECT nosuchcolumn FROM pb"_s);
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
        DMdb().setDatabaseName(QString());
        QVERIFY_THROWS_EXCEPTION(DbError, query(u"SELECT 1 FROM RDB$DATABASE"_s));
        DMdb().setDatabaseName(m_db->path());
    }

    // The embedded engine lets one process open a file; the second is told so in Turkish.
    void databaseInUseByAnotherProgram()
    {
        DMdb().close();
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(u"isql-fb"_s, {u"-user"_s, u"plok"_s, u"-password"_s, u"plok"_s, m_db->path()});
        if (!isql.waitForStarted(5000))
            VEZA_SKIP("isql-fb is not installed");
        isql.write("SELECT COUNT(*) FROM pb;\n");
        QByteArray output;
        QTRY_VERIFY2_WITH_TIMEOUT((output += isql.readAll()).contains("4"), output.constData(),
                                  20000); // it holds the database now
        try {
            query(u"SELECT 1 FROM RDB$DATABASE"_s);
            QFAIL("the database opened twice");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(u"Veritabanı başka bir program tarafından kullanılıyor: "_s +
                                            m_db->path()),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(u"engine instance"_s));
        }
        isql.write("quit;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(20000));
        QCOMPARE(query(u"SELECT COUNT(*) FROM pb"_s).integer(0, 0), 4);
    }
};

QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"

using namespace Qt::StringLiterals;

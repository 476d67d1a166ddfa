/*
 * Checks a database built by the creation routine against the exact schema and seed data the
 * program relies on: engine settings, row counts, seed rows, every domain's stored definition,
 * each table's columns and sole primary key, the generator position, and the order and count of
 * the creation script's statements. A single TempDb made in Create mode in initTestCase is shared
 * by every test function and released in cleanupTestCase, so rows written by one test are visible
 * to the next. QtTest runs the slots in declaration order, which is why generatorStandsAtEleven
 * reads the generator before srcidNullability draws ids from it. The helpers in the anonymous
 * namespace read the system tables through DMdb and turn them back into DDL-like text, so most
 * checks become plain string comparisons.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestMain.h"
#include "data/CreateScript.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs a SELECT through the shared DMdb and returns the filled set; a DbError is logged and then
// rethrown unchanged, so the calling test still stops at that point.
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

// Returns the first column of the first row as an integer; it is meant for single-value queries
// such as COUNT(*) or GEN_ID.
qint64 scalar(const QString &sql)
{
    const ResultSet rs = query(sql);
    return rs.integer(0, 0);
}

// Every row of a result as "a|b|c" lines; null as <null>.
QStringList rowsText(const ResultSet &rs)
{
    QStringList lines;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << (rs.isNull(r, c) ? u"<null>"_s : rs.text(r, c));
        lines << cells.join(u'|');
    }
    return lines;
}

// A domain's definition as the engine stores it, in the words of the DDL.
QString domainText(const QString &domain)
{
    // Column indexes read below: 0 type code, 1 sub-type, 2 character length, 3 precision, 4
    // scale, 5 null flag, 6 default source, 7 character set name, 8 collation name, 9 segment
    // length. The LEFT JOINs keep domains that have no character set, such as the numeric ones.
    const ResultSet rs = query(
        u"SELECT f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, "
        "f.RDB$FIELD_SCALE, f.RDB$NULL_FLAG, f.RDB$DEFAULT_SOURCE, cs.RDB$CHARACTER_SET_NAME, "
        "co.RDB$COLLATION_NAME, f.RDB$SEGMENT_LENGTH, "
        "(SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE) "
        "FROM RDB$FIELDS f "
        "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "AND co.RDB$COLLATION_ID = f.RDB$COLLATION_ID "
        "WHERE f.RDB$FIELD_NAME = "_s +
        quoteSql(domain));
    // A missing name yields the marker text, so a domains row fails by comparing against it
    // instead of reading row 0 of an empty set.
    if (rs.rowCount() != 1)
        return u"<yok>"_s;
    QString t;
    const qint64 type = rs.integer(0, 0);
    const qint64 scale = rs.integer(0, 4);
    // Each engine type code is mapped to the DDL word that the domains_data rows expect; any code
    // not listed comes out as TYPE followed by the number.
    switch (type) {
    case 7:
    case 8:
    case 16:
        // A negative scale marks an exact numeric stored in an integer type. For example,
        // precision 18 with scale -4 prints as NUMERIC(18, 4), while a zero scale keeps the plain
        // integer name.
        if (scale < 0)
            t = u"NUMERIC(%1, %2)"_s.arg(rs.integer(0, 3)).arg(-scale);
        else
            t = type == 7 ? u"SMALLINT"_s : type == 8 ? u"INTEGER"_s : u"BIGINT"_s;
        break;
    case 37:
        t = u"VARCHAR(%1)"_s.arg(rs.integer(0, 2));
        break;
    // Sub-type 1 prints as TEXT and any other sub-type as 0, which gives the forms expected for
    // DTEXT and DRESIM.
    case 261:
        t = u"BLOB SUB_TYPE %1 SEGMENT SIZE %2"_s.arg(rs.integer(0, 1) == 1 ? u"TEXT"_s : u"0"_s)
                .arg(rs.integer(0, 9));
        break;
    case 12:
        t = u"DATE"_s;
        break;
    case 13:
        t = u"TIME"_s;
        break;
    case 35:
        t = u"TIMESTAMP"_s;
        break;
    default:
        t = u"TYPE %1"_s.arg(type);
    }
    const QString charset = rs.text(0, 7);
    const QString collation = rs.text(0, 8);
    if (!charset.isEmpty())
        t += u" CHARACTER SET "_s + charset;
    // The stored default source already includes the DEFAULT keyword, so it is appended as it
    // stands after trimming, giving for example SMALLINT DEFAULT 0 NOT NULL.
    if (!rs.isNull(0, 6))
        t += u' ' + rs.text(0, 6).trimmed();
    if (rs.integer(0, 5) == 1)
        t += u" NOT NULL"_s;
    // A collation named like its character set is the default one and is left out. The order of
    // the clauses (charset, default, NOT NULL, collate) reproduces DKOD's VARCHAR(15) CHARACTER
    // SET WIN1254 NOT NULL COLLATE PXW_TURK.
    if (!collation.isEmpty() && collation != charset)
        t += u" COLLATE "_s + collation;
    return t;
}

// Lists a table's columns in position order as NAME DOMAIN pairs joined by comma and space. Names
// come back as the engine stores them, which is why tables_data spells them in upper case.
QString columnsText(const QString &table)
{
    const ResultSet rs = query(u"SELECT RDB$FIELD_NAME, RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS "
                               "WHERE RDB$RELATION_NAME = "_s +
                               quoteSql(table) + u" ORDER BY RDB$FIELD_POSITION"_s);
    QStringList cols;
    for (int r = 0; r < rs.rowCount(); ++r)
        cols << rs.text(r, 0) + u' ' + rs.text(r, 1);
    return cols.join(u", "_s);
}

} // namespace

// Each private slot is one QtTest function; a slot ending in _data feeds rows to the slot of the
// same name without the suffix.
class TestCreateDb : public QObject
{
    Q_OBJECT

    MessageRecorder m_messages;
    // Owns the temporary database for the whole run; it is released in cleanupTestCase.
    std::unique_ptr<TempDb> m_db;

private slots:
    void initTestCase()
    {
        // A database made by the creation routine itself, not a copy.
        m_db = std::make_unique<TempDb>(TempDb::Mode::Create);
        VEZA_VERIFY_TEMPDB(*m_db);
    }
    void cleanupTestCase() { m_db.reset(); }

    // Reads the monitoring tables for this attachment. Column 4 is the remote protocol of the
    // current connection, and columns 3 and 5 are the database's and the attachment's character
    // sets, both of which must be WIN1254.
    void databaseSettings()
    {
        const ResultSet rs =
            query(u"SELECT MON$PAGE_SIZE, MON$SQL_DIALECT, MON$FORCED_WRITES, "
                  "(SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE), "
                  "(SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION), "
                  "(SELECT cs.RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS a JOIN RDB$CHARACTER_SETS cs "
                  "ON cs.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID "
                  "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION) "
                  "FROM MON$DATABASE"_s);
        QCOMPARE(rs.integer(0, 0), 4096);
        QCOMPARE(rs.integer(0, 1), 3);
        QCOMPARE(rs.integer(0, 2), 1); // forced writes are on once the schema is in
        QCOMPARE(rs.text(0, 3), u"WIN1254"_s);
        QVERIFY(rs.isNull(0, 4)); // embedded: no network protocol
        QCOMPARE(rs.text(0, 5), u"WIN1254"_s);
    }

    // Only the four seeded tables hold rows. The other ten must come out of creation empty, giving
    // fourteen tables in all, the same list scriptOrder checks.
    void rowCounts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::newRow("dbinfo") << u"dbinfo"_s << 1;
        QTest::newRow("pb") << u"pb"_s << 4;
        QTest::newRow("kaskart") << u"kaskart"_s << 4;
        QTest::newRow("doviz") << u"doviz"_s << 3;
        for (const char *empty : {"varlik", "banhrk", "banislem", "bankart", "carhrk", "carislem", "carkart",
                                  "kashrk", "kasislem", "stkkart"})
            QTest::newRow(empty) << QString::fromLatin1(empty) << 0;
    }
    void rowCounts()
    {
        QFETCH(QString, table);
        QFETCH(int, rows);
        // The table name is pasted into the SQL unquoted; it comes only from the data rows above.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM "_s + table), qint64(rows));
    }

    // The pb, kaskart and doviz seeds take ids 1 to 11 from IDG (4 + 4 + 3). GEN_ID with step 0
    // reads 11 without moving the generator, and each nextId then returns the next value, 12 and
    // then 13.
    void generatorStandsAtEleven()
    {
        QCOMPARE(scalar(u"SELECT GEN_ID(IDG, 0) FROM RDB$DATABASE"_s), 11);
        QCOMPARE(DMdb().nextId(), 12);
        QCOMPARE(DMdb().nextId(), 13);
    }

    // The seed rows are stored data every later screen relies on.
    void seedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // dbid, telefon and zaman are empty strings and passreq is 0. password and meta are null,
        // which rowsText prints as <null> to tell them apart from empty text.
        QTest::newRow("dbinfo") << u"SELECT id, dbid, adi, eposta, telefon, zaman, passreq, password, meta "
                                   "FROM dbinfo"_s
                                << QStringList{
                                       u"1||Buraya Adınızı Yazın|bilgi@veza.com.tr|||0|<null>|<null>"_s};
        QTest::newRow("pb") << u"SELECT id, pbkod, ack, sira, yerel FROM pb ORDER BY id"_s
                            << QStringList{u"1|TL|TÜRK LİRASI|1|1"_s, u"2|USD|ABD DOLARI|2|0"_s,
                                           u"3|EUR|AVRUPA PARA BİRİMİ|3|0"_s, u"4|ALT|ALTIN (24 AYAR)|4|0"_s};
        // The kaskart ids continue after pb's four. The box names differ from pb's in the dotted İ
        // (TÜRK LIRASI against TÜRK LİRASI), so each row is compared letter for letter.
        QTest::newRow("kaskart") << u"SELECT id, pb, kaskod, adi, bakiye, sira FROM kaskart ORDER BY id"_s
                                 << QStringList{u"5|TL|TL|TÜRK LIRASI|0|1"_s, u"6|USD|USD|DOLAR|0|3"_s,
                                                u"7|EUR|EUR|EURO|0|4"_s, u"8|ALT|ALT|ALTIN|0|5"_s};
        // The rates keep their four decimals (the columns are DDOVIZ, not DPARA).
        QTest::newRow("doviz") << u"SELECT id, pb, zaman, alis, satis FROM doviz ORDER BY id"_s
                               << QStringList{u"9|USD|2012-11-07 17:15:00|1.7682|1.7767"_s,
                                              u"10|EUR|2012-11-07 17:15:00|2.2615|2.2724"_s,
                                              u"11|ALT|2012-11-07 17:15:00|97.697|98.575"_s};
        // Exactly one currency may be marked local, and that currency must be TL.
        QTest::newRow("one local currency")
            << u"SELECT pbkod FROM pb WHERE yerel = 1"_s << QStringList{u"TL"_s};
    }
    void seedRows()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        // Every query except dbinfo's single row orders by id, so comparing the two lists is
        // exact.
        QCOMPARE(rowsText(query(sql)), rows);
    }

    void domains_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("definition");
        // This is the character set clause carried by every text domain; appending it makes each
        // row read like its CREATE DOMAIN line.
        const QString w = u" CHARACTER SET WIN1254"_s;
        // There are forty rows, the same count that domainSetIsComplete and scriptOrder check.
        const QList<std::pair<const char *, QString>> rows = {
            {"BOOLEAN", u"SMALLINT DEFAULT 0 NOT NULL"_s},
            {"BOOLEANT", u"SMALLINT DEFAULT -1 NOT NULL"_s},
            {"DACKFIS", u"VARCHAR(100)"_s + w},
            {"DACKSATIR", u"VARCHAR(128)"_s + w},
            {"DADI", u"VARCHAR(60)"_s + w + u" COLLATE PXW_TURK"_s},
            {"DADR", u"VARCHAR(200)"_s + w},
            {"DADRIL", u"VARCHAR(15)"_s + w},
            {"DADRPK", u"VARCHAR(5)"_s + w},
            {"DADRSEMT", u"VARCHAR(20)"_s + w},
            {"DBELGENO", u"VARCHAR(15)"_s + w},
            {"DBIRIM", u"VARCHAR(10)"_s + w},
            {"DBIRIMFIYAT", u"NUMERIC(18, 4)"_s},
            {"DDOVIZ", u"NUMERIC(18, 4)"_s},
            {"DEMAIL", u"VARCHAR(80)"_s + w},
            {"DFISNO", u"INTEGER"_s},
            {"DFISTUR", u"INTEGER NOT NULL"_s},
            {"DID", u"INTEGER NOT NULL"_s},
            {"DIDLINK", u"INTEGER"_s},
            {"DKOD", u"VARCHAR(15)"_s + w + u" NOT NULL COLLATE PXW_TURK"_s},
            {"DKODLINK", u"VARCHAR(15)"_s + w + u" COLLATE PXW_TURK"_s},
            {"DLOGT", u"TIMESTAMP DEFAULT 'NOW'"_s},
            {"DLOGU", u"VARCHAR(15)"_s + w + u" DEFAULT USER"_s},
            {"DMIKTAR", u"NUMERIC(18, 4)"_s},
            {"DNOTLAR", u"VARCHAR(4096)"_s + w},
            {"DORAN", u"NUMERIC(8, 2)"_s},
            {"DOZELKOD", u"VARCHAR(15)"_s + w},
            {"DPARA", u"NUMERIC(18, 2)"_s},
            {"DRESIM", u"BLOB SUB_TYPE 0 SEGMENT SIZE 80"_s},
            {"DSAYI", u"SMALLINT"_s},
            {"DSIRA", u"SMALLINT NOT NULL"_s},
            {"DTARIH", u"DATE"_s},
            {"DTCKIMLIK", u"VARCHAR(14)"_s + w},
            {"DTEL", u"VARCHAR(30)"_s + w},
            {"DTEXT", u"BLOB SUB_TYPE TEXT SEGMENT SIZE 80"_s + w},
            {"DVD", u"VARCHAR(30)"_s + w},
            {"DVN", u"VARCHAR(15)"_s + w},
            {"DZAMAN", u"TIME"_s},
            {"DTS", u"VARCHAR(19)"_s + w},
            {"DSVG", u"INTEGER"_s},
            {"DADRILCE", u"VARCHAR(30)"_s + w},
        };
        // The domain name also serves as the QtTest row tag.
        for (const auto &[name, def] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << def;
    }
    void domains()
    {
        QFETCH(QString, domain);
        QFETCH(QString, definition);
        QCOMPARE(domainText(domain), definition);
    }

    void domainSetIsComplete()
    {
        // User domains are the RDB$FIELDS rows outside the system prefixes that have system flag
        // 0. The RDB$ prefix test also leaves out the engine-named domains of columns typed in
        // place, such as those of the step tables.
        const ResultSet rs =
            query(u"SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE RDB$FIELD_NAME NOT STARTING "
                  "WITH 'RDB$' AND RDB$FIELD_NAME NOT STARTING WITH 'MON$' AND "
                  "RDB$FIELD_NAME NOT STARTING WITH 'SEC$' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
        // 40 equals the number of domains_data rows, so a domain added to the script without a
        // matching row here fails.
        QCOMPARE(rs.rowCount(), 40);
    }

    void tables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The three movement tables share this column list. %1 is SRCID's domain and %2 the code
        // column, so KASHRK differs from the others only in SRCID DSVG, which srcidNullability
        // relies on.
        const QString hrk = u"ID DID, SRCMDL DSVG, SRCTUR DSVG, SRCID %1, ZAMAN DTS, %2 DKOD, BORC DPARA, "
                            "ALCK DPARA, ACK DACKSATIR"_s;
        // The three operation tables share this list, with only the code column varying.
        const QString islem = u"ID DID, IKOD DSVG, ZAMAN DTS, %1 DKOD, TUTAR DPARA, KHT DSVG, KHK DKODLINK, "
                              "ACK DACKSATIR, META DNOTLAR"_s;
        QTest::newRow("PB") << u"PB"_s << u"ID DID, PBKOD DKOD, ACK DACKSATIR, SIRA DSIRA, YEREL BOOLEAN"_s;
        QTest::newRow("DOVIZ") << u"DOVIZ"_s << u"ID DID, PB DKOD, ZAMAN DTS, ALIS DDOVIZ, SATIS DDOVIZ"_s;
        QTest::newRow("DBINFO")
            << u"DBINFO"_s
            << u"ID DID, DBID DACKSATIR, ADI DADI, EPOSTA DEMAIL, TELEFON DTEL, ZAMAN DTS, "
               "PASSREQ BOOLEAN, PASSWORD DOZELKOD, META DNOTLAR"_s;
        QTest::newRow("VARLIK")
            << u"VARLIK"_s
            << u"ID DID, VARKOD DKOD, TURU DSVG, SIRA DSIRA, ADI DADI, PB DKOD, ZAMAN DTS, "
               "META DNOTLAR, TUTAR DPARA"_s;
        QTest::newRow("BANHRK") << u"BANHRK"_s << hrk.arg(u"DID"_s, u"BANKOD"_s);
        QTest::newRow("BANISLEM") << u"BANISLEM"_s << islem.arg(u"BANKOD"_s);
        QTest::newRow("BANKART") << u"BANKART"_s
                                 << u"ID DID, BANKOD DKOD, ADI DADI, BAKIYE DPARA, PB DKOD, HSNO DACKSATIR"_s;
        QTest::newRow("CARHRK") << u"CARHRK"_s << hrk.arg(u"DID"_s, u"CARKOD"_s);
        QTest::newRow("CARISLEM") << u"CARISLEM"_s << islem.arg(u"CARKOD"_s);
        QTest::newRow("CARKART")
            << u"CARKART"_s
            << u"ID DID, CARKOD DKOD, ADI DADI, BAKIYE DPARA, TELEFON DTEL, EPOSTA DEMAIL, "
               "PB DKOD"_s;
        QTest::newRow("KASHRK") << u"KASHRK"_s << hrk.arg(u"DSVG"_s, u"KASKOD"_s);
        QTest::newRow("KASISLEM") << u"KASISLEM"_s << islem.arg(u"KASKOD"_s);
        QTest::newRow("KASKART") << u"KASKART"_s
                                 << u"ID DID, KASKOD DKOD, ADI DADI, PB DKOD, BAKIYE DPARA, SIRA DSIRA"_s;
        QTest::newRow("STKKART") << u"STKKART"_s
                                 << u"ID DID, STKKOD DKOD, ADI DADI, KALAN DPARA, PB DKOD, ACK DACKSATIR"_s;
    }
    void tables()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QCOMPARE(columnsText(table), columns);
        // The only key: the primary key PK_<table> on ID.
        const ResultSet keys = query(u"SELECT c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, s.RDB$FIELD_NAME "
                                     u"FROM RDB$RELATION_CONSTRAINTS c "
                                     "LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                     "WHERE c.RDB$RELATION_NAME = "_s +
                                     quoteSql(table) + u" AND c.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"_s);
        QCOMPARE(rowsText(keys), QStringList{u"PK_"_s + table + u"|PRIMARY KEY|ID"_s});
    }

    // The script's fourteen tables, and the tables of the schema steps a new book gets.
    void onlyTheScriptAndStepTables()
    {
        const ResultSet rs = query(u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"_s);
        QCOMPARE(rowsText(rs),
                 (QStringList{u"BANHRK"_s, u"BANISLEM"_s, u"BANKART"_s, u"CARHRK"_s, u"CARISLEM"_s,
                              u"CARKART"_s, u"DBINFO"_s, u"DOVIZ"_s, u"KASHRK"_s, u"KASISLEM"_s, u"KASKART"_s,
                              u"PB"_s, u"SEMASURUM"_s, u"STKKART"_s, u"VARLIK"_s, u"YEDEKKAYIT"_s}));
        // There must be no user triggers and exactly one user generator, the IDG the script
        // creates.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s), 1);
    }

    // The tables of the schema steps are stored data: their columns are pinned here.
    void stepTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The step tables are created without named domains. Their types therefore come through
        // domainText of the engine-made domains, with NOT NULL taken from the column.
        QTest::newRow("SEMASURUM") << u"SEMASURUM"_s
                                   << u"SURUM INTEGER NOT NULL, BASLIK VARCHAR(100) CHARACTER SET WIN1254, "
                                      "ZAMAN TIMESTAMP, PROGRAM VARCHAR(20) CHARACTER SET WIN1254"_s;
        QTest::newRow("YEDEKKAYIT")
            << u"YEDEKKAYIT"_s
            << u"ID INTEGER NOT NULL, ZAMAN TIMESTAMP NOT NULL, MASA VARCHAR(60) CHARACTER SET WIN1254, "
               "KULLANICI VARCHAR(60) CHARACTER SET WIN1254, DOSYA VARCHAR(1000) CHARACTER SET WIN1254, "
               "BOYUT BIGINT, SHA256 VARCHAR(64) CHARACTER SET WIN1254, KAYNAK VARCHAR(10) CHARACTER SET "
               "WIN1254, DOGRULANDI BOOLEAN, DOGRULAMAZAMANI TIMESTAMP, DOGRULAMAHATASI VARCHAR(1000) "
               "CHARACTER SET WIN1254"_s;
    }
    void stepTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const ResultSet rs =
            query(u"SELECT TRIM(rf.RDB$FIELD_NAME), TRIM(rf.RDB$FIELD_SOURCE), rf.RDB$NULL_FLAG "
                  "FROM RDB$RELATION_FIELDS rf WHERE rf.RDB$RELATION_NAME = "_s +
                  quoteSql(table) + u" ORDER BY rf.RDB$FIELD_POSITION"_s);
        QStringList cols;
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString source = rs.text(r, 1);
            // A column typed in place gets a domain named by the engine: its type is what counts.
            QString type = source.startsWith(u"RDB$"_s) ? domainText(source) : source;
            // NOT NULL may be set on the column (null flag 1) instead of on the domain. It is
            // added only when domainText has not already printed it, so it never appears twice.
            if (rs.integer(r, 2) == 1 && !type.endsWith(u" NOT NULL"_s))
                type += u" NOT NULL"_s;
            cols << rs.text(r, 0) + u' ' + type;
        }
        QCOMPARE(cols.join(u", "_s), columns);
    }

    // Each step the program knows is recorded in a new book, which then has the latest version.
    void newBookHasEveryStep()
    {
        // The recorded versions and titles must match the program's step list in the same order.
        const ResultSet rs = query(u"SELECT surum, baslik FROM semasurum ORDER BY surum"_s);
        QStringList recorded, known;
        for (int r = 0; r < rs.rowCount(); ++r)
            recorded << rs.text(r, 0) + u' ' + rs.text(r, 1);
        for (const SchemaStep &step : SchemaSteps::all())
            known << QString::number(step.version) + u' ' + step.title;
        QCOMPARE(recorded, known);
        // The first known step must be version 4, so a step added in front of it shows up here.
        QCOMPARE(known.first(), u"4 Yedek kaydı"_s);
        // The version read through the shared connection and transaction must equal the highest
        // step.
        QCOMPARE(CreateScript::schemaVersion(DMdb().connection(), DMdb().transaction()),
                 SchemaSteps::latest());
    }

    // The list of steps: versions rising from above the script's level, every schema statement
    // one whose object the runner can look for (so a half-applied step is finished), every
    // housekeeping table made by its step.
    void stepListIsWellFormed()
    {
        // Starting from the base version forces the first step above the script's level, and each
        // later step must exceed the one before it.
        int previous = SchemaSteps::kBaseVersion;
        for (const SchemaStep &step : SchemaSteps::all()) {
            QVERIFY2(step.version > previous, qPrintable(step.title));
            previous = step.version;
            QVERIFY(!step.title.isEmpty());
            QStringList made;
            for (const QString &ddl : step.ddl) {
                // Every schema statement of a step must name an object that objectOf can detect;
                // an empty result fails with the statement printed.
                QVERIFY2(!SchemaSteps::objectOf(ddl).isEmpty(), qPrintable(ddl));
                made << SchemaSteps::objectOf(ddl);
            }
            // Housekeeping table names are upper-cased and looked up among the TABLE objects
            // created by the same step's statements.
            for (const QString &t : step.housekeeping)
                QVERIFY2(made.contains(u"TABLE "_s + t.toUpper()), qPrintable(t));
        }
        QCOMPARE(SchemaSteps::latest(), previous);
        // The version table's own statement must also be recognised, as TABLE SEMASURUM.
        QCOMPARE(SchemaSteps::objectOf(SchemaSteps::versionTableStatement()), u"TABLE SEMASURUM"_s);
    }

    void objectsOfSchemaStatements_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("object");
        // Names come out in upper case with quotes dropped. SEQUENCE reports as GENERATOR and an
        // added column as COLUMN TABLE.COLUMN, while drops, column alters and inserts give an
        // empty string.
        QTest::newRow("table") << u"CREATE TABLE stkhrk (id DID)"_s << u"TABLE STKHRK"_s;
        QTest::newRow("index") << u"create index ix_a on t (x)"_s << u"INDEX IX_A"_s;
        QTest::newRow("unique descending index")
            << u"CREATE UNIQUE DESCENDING INDEX IX_B ON t (x)"_s << u"INDEX IX_B"_s;
        QTest::newRow("domain") << u"CREATE DOMAIN \"DMIK\" AS NUMERIC(18, 4)"_s << u"DOMAIN DMIK"_s;
        QTest::newRow("sequence") << u"CREATE SEQUENCE IDG_FATURA"_s << u"GENERATOR IDG_FATURA"_s;
        QTest::newRow("generator") << u"CREATE GENERATOR G2"_s << u"GENERATOR G2"_s;
        QTest::newRow("column") << u"ALTER TABLE fatura ADD kdv DPARA"_s << u"COLUMN FATURA.KDV"_s;
        QTest::newRow("constraint")
            << u"ALTER TABLE fatura ADD CONSTRAINT FK_F FOREIGN KEY (c) REFERENCES t (c)"_s
            << u"CONSTRAINT FK_F"_s;
        QTest::newRow("a drop: not done twice safely") << u"DROP TABLE stkhrk"_s << QString();
        QTest::newRow("an alter of a column")
            << u"ALTER TABLE fatura ALTER COLUMN kdv TYPE DPARA"_s << QString();
        QTest::newRow("rows") << u"INSERT INTO t VALUES (1)"_s << QString();
    }
    void objectsOfSchemaStatements()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, object);
        QCOMPARE(SchemaSteps::objectOf(ddl), object);
    }

    // The order the script runs in: dialect, generator, domains, tables, seeds, commit.
    void scriptOrder()
    {
        // The statements are the script split into single commands; the two patterns pick out
        // domain and table creations to check their order and names.
        const QStringList &s = CreateScript::statements();
        QCOMPARE(s.first(), u"SET SQL DIALECT 3"_s);
        QCOMPARE(s.at(1), u"CREATE GENERATOR IDG"_s);
        QCOMPARE(s.last(), u"commit"_s);
        static const QRegularExpression domain(u"^CREATE DOMAIN \"?(\\w+)\"? AS"_s);
        static const QRegularExpression table(u"^CREATE TABLE (\\w+) \\("_s);
        QStringList domains, tables;
        // lastDdl holds the index of the last CREATE DOMAIN or CREATE TABLE, and firstInsert the
        // index of the first INSERT, which stays -1 until one is seen.
        int lastDdl = 0, firstInsert = -1;
        for (int i = 0; i < s.size(); ++i) {
            if (const auto m = domain.match(s[i]); m.hasMatch()) {
                // A domain that appears after any table fails the check.
                QVERIFY2(tables.isEmpty(), "domains come before tables");
                domains << m.captured(1);
                lastDdl = i;
            } else if (const auto t = table.match(s[i]); t.hasMatch()) {
                tables << t.captured(1);
                lastDdl = i;
            } else if (s[i].startsWith(u"INSERT"_s) && firstInsert < 0) {
                firstInsert = i;
            }
        }
        QCOMPARE(domains.size(), 40);
        QCOMPARE(domains.first(), u"BOOLEAN"_s);
        QCOMPARE(domains.last(), u"DADRILCE"_s);
        QCOMPARE(tables, (QStringList{u"pb"_s, u"doviz"_s, u"dbinfo"_s, u"varlik"_s, u"banhrk"_s,
                                      u"banislem"_s, u"bankart"_s, u"carhrk"_s, u"carislem"_s, u"carkart"_s,
                                      u"kashrk"_s, u"kasislem"_s, u"kaskart"_s, u"stkkart"_s}));
        QVERIFY(firstInsert > lastDdl);
        // The count is 2 header statements (dialect and generator), 40 domains, 14 tables, 1
        // dbinfo insert, 4 pb, 4 kaskart and 3 doviz inserts, and the final commit: 69 in all.
        QCOMPARE(s.size(), 2 + 40 + 14 + 1 + 4 + 4 + 3 + 1);
        // The statement right after the first INSERT must draw its id from IDG with step 1.
        QVERIFY(s.at(firstInsert + 1).contains(u"gen_id( IDG, 1 )"_s));
        // The joined script text must end with the commit followed by a semicolon and a newline.
        QVERIFY(CreateScript::text().endsWith(u"commit;\n"_s));
        // Index 42 comes right after the 2 headers and 40 domains, so it is the first table, pb;
        // its primary key closes the column list.
        QVERIFY(s.at(42).endsWith(u", CONSTRAINT PK_PB PRIMARY KEY (ID))"_s));
    }

    // Codes compare by Turkish rules: the search of the lists finds "tic" in either case,
    // and the dotted and dotless i stay apart.
    void turkishSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("tic") << u"tic"_s << QStringList{u"C1"_s, u"C2"_s};
        QTest::newRow("TİC") << u"TİC"_s << QStringList{u"C1"_s, u"C2"_s};
        QTest::newRow("istanbul") << u"istanbul"_s << QStringList{u"C2"_s};
        QTest::newRow("ıstanbul") << u"ıstanbul"_s << QStringList{};
        QTest::newRow("IŞIK") << u"IŞIK"_s << QStringList{u"C1"_s};
        QTest::newRow("işik") << u"işik"_s << QStringList{};
    }
    void turkishSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // The three cards are added only on the first data row; later rows find them already in
        // place, because the whole class shares one database.
        if (scalar(u"SELECT COUNT(*) FROM carkart WHERE carkod IN ('C1', 'C2', 'C3')"_s) == 0) {
            DMdb().execute(
                u"INSERT INTO carkart (id, carkod, adi, pb) VALUES (101, 'C1', 'ışık ticaret', 'TL')"_s);
            DMdb().execute(
                u"INSERT INTO carkart (id, carkod, adi, pb) VALUES (102, 'C2', 'İSTANBUL TİCARET', 'TL')"_s);
            DMdb().execute(
                u"INSERT INTO carkart (id, carkod, adi, pb) VALUES (103, 'C3', 'Ankara Ltd', 'TL')"_s);
        }
        const ResultSet rs =
            query(u"SELECT carkod FROM carkart WHERE "_s + LikeSql(u"adi"_s, text) + u" ORDER BY carkod"_s);
        QCOMPARE(rowsText(rs), found);
    }

    // Codes and the login password hold at most 15 characters; the database refuses more.
    void lengthLimits_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        // carkod uses DKOD, VARCHAR(15). Ş is a single byte in WIN1254, so 15 of them fit and the
        // sixteenth overflows; the limit counts characters.
        const QString code = u"INSERT INTO carkart (id, carkod, adi, pb) VALUES (%1, '%2', 'x', 'TL')"_s;
        QTest::newRow("code 15") << code.arg(201).arg(QString(15, u'Ş')) << true;
        QTest::newRow("code 16") << code.arg(202).arg(QString(16, u'Ş')) << false;
        const QString pass = u"UPDATE dbinfo SET password = '%1' WHERE id = 1"_s;
        // The password uses DOZELKOD, VARCHAR(15): twelve Turkish letters plus three digits make
        // 15, and one more digit makes 16.
        QTest::newRow("password 15") << pass.arg(u"ğüşiöçĞÜŞİÖÇ123"_s) << true;
        QTest::newRow("password 16") << pass.arg(u"ğüşiöçĞÜŞİÖÇ1234"_s) << false;
    }
    void lengthLimits()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        // An accepted statement must change exactly one row. A refused one must report string
        // right truncation with SQLCODE -802 and SQLSTATE 22001.
        try {
            QCOMPARE(DMdb().execute(sql), 1);
            QVERIFY(accepted);
        } catch (const DbError &e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"string right truncation"_s), qPrintable(e.message()));
            QCOMPARE(e.sqlCode(), -802);
            QCOMPARE(e.sqlState(), u"22001"_s);
        }
        // Whatever the row, a sixteen-letter code never ends up stored.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM carkart WHERE carkod = '"_s + QString(16, u'Ş') + u"'"_s), 0);
    }

    // The lengths the screens and the table helper hold texts to are the database's own.
    void textLengthsFollowTheSchema()
    {
        // Selects every column of every user table, step tables included, with its type code; 37
        // marks VARCHAR, as in domainText.
        const ResultSet rs = query(u"SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), "
                                   "f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                                   "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                   "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                   "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"_s);
        int texts = 0;
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString table = rs.text(r, 0).toLower();
            const QString column = rs.text(r, 1).toLower();
            const bool varchar = rs.integer(r, 2) == 37;
            const int expected = varchar ? int(rs.integer(r, 3)) : 0;
            // textLength must give the declared character length for every VARCHAR column and 0
            // for any other type.
            QVERIFY2(CreateScript::textLength(table, column) == expected,
                     qPrintable(table + u'.' + column + u" "_s + QString::number(expected)));
            texts += varchar ? 1 : 0;
        }
        // There must be more than thirty text columns, so an almost empty result cannot pass the
        // loop.
        QVERIFY(texts > 30);
        // Table and column names match regardless of case, and an unknown table gives 0.
        QCOMPARE(CreateScript::textLength(u"carkart"_s, u"CARKOD"_s), 15);
        QCOMPARE(CreateScript::textLength(u"CARKART"_s, u"adi"_s), 60);
        QCOMPARE(CreateScript::textLength(u"carkart"_s, u"bakiye"_s), 0);
        QCOMPARE(CreateScript::textLength(u"yok"_s, u"adi"_s), 0);
    }

    void srcidNullability_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("codeColumn");
        QTest::addColumn<bool>("nullAccepted");
        // KASHRK's SRCID uses DSVG, which allows null, while CARHRK and BANHRK use DID, which is
        // NOT NULL, as tables_data lists.
        QTest::newRow("kashrk") << u"kashrk"_s << u"kaskod"_s << true;
        QTest::newRow("carhrk") << u"carhrk"_s << u"carkod"_s << false;
        QTest::newRow("banhrk") << u"banhrk"_s << u"bankod"_s << false;
    }
    void srcidNullability()
    {
        QFETCH(QString, table);
        QFETCH(QString, codeColumn);
        QFETCH(bool, nullAccepted);
        // The id comes from nextId, so it collides with neither the seeds nor the other tests'
        // rows. 'TL' fills the code column only to satisfy its NOT NULL domain.
        const QString sql =
            u"INSERT INTO %1 (id, srcmdl, srcid, %2) VALUES (%3, 1, NULL, 'TL')"_s.arg(table, codeColumn)
                .arg(DMdb().nextId());
        bool stored = true;
        try {
            DMdb().execute(sql);
        } catch (const DbError &e) {
            stored = false;
            // A refusal must name the SRCID column, not some other constraint.
            QVERIFY2(e.message().contains(u"SRCID"_s), qPrintable(e.message()));
        }
        QCOMPARE(stored, nullAccepted);
    }
};

VEZA_TEST_GUILESS_MAIN(TestCreateDb)
#include "tst_createdb.moc"

using namespace Qt::StringLiterals;

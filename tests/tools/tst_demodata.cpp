/*
 * Runs the sample-data generator DemoData, both in process and through the admin command, against
 * embedded, server and phone books, and checks its results. It verifies that every operation code
 * appears, that the stored counts match what the generator reports, that each card's balance
 * equals the sum of its movements, and that the same seed gives the same rows. It also checks that
 * filling a book that already has data, or appending to a book without accounts, is refused. The
 * helpers read the cards, movements and operation tables back through the ledger classes, and dump
 * turns every generated table into text for comparison. Each test opens its own book through
 * TestBackend or FbTestServer, and a MessageRecorder collects the errors it reports.
 */
#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/ResultSet.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/DemoData.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs one generator on the book DM() currently points at, with the customer count, operation
// count and seed given; the result is what run returns, false when the generator refuses.
bool fill(int customers, int operations, quint64 seed)
{
    DemoData demo({customers, operations, seed});
    return demo.run();
}

// Every card's balance equals the sum of its movements (debits minus credits); returns the
// number of movement rows seen.
template <class Kartlar, class Hrk> int checkBalances()
{
    // The same walk serves customer, cash and bank cards through the matching pair of classes; at
    // the first mismatch it fails the test with the card code and both sums, and returns -1.
    Kartlar cards;
    cards.GetAll();
    int rows = 0;
    for (bool ok = cards.First(); ok && cards.NotEof(); ok = cards.Next()) {
        Hrk hrk;
        hrk.GetAll(cards.Kodu());
        rows += hrk.RecordCount();
        // GetHrkList gives the sum of the card's movements in the same Money type as Bakiye, so
        // the two are compared exactly.
        const Money sum = hrk.GetHrkList();
        if (sum != cards.Bakiye()) {
            QTest::qFail(qPrintable(u"%1: BAKIYE %2, movements %3"_s.arg(cards.Kodu(), cards.Bakiye().toSql(),
                                                                         sum.toSql())),
                         __FILE__, __LINE__);
            return -1;
        }
    }
    return rows;
}

int checkAllBalances()
{
    const int car = checkBalances<TOdmCariKartlar, TOdmCariKartHrk>();
    const int kas = checkBalances<TOdmKasaKartlar, TOdmKasaKartHrk>();
    const int ban = checkBalances<TOdmBankaKartlar, TOdmBankaKartHrk>();
    // Returns -1 if any kind of card fails; otherwise the total number of movement rows, which
    // callers expect to exceed the operation count.
    return car < 0 || kas < 0 || ban < 0 ? -1 : car + kas + ban;
}

// Operation records by code, read back from the three operation tables.
QMap<int, int> storedCodes()
{
    // Counts rows per operation code across the three operation tables into one map, in the same
    // form as DemoData::counts(); a code with no rows has no key.
    QMap<int, int> codes;
    TOdmCariIslem c;
    TOdmKasaIslem k;
    TOdmBankaIslem b;
    for (TOdmIslem *m : std::initializer_list<TOdmIslem *>{&c, &k, &b}) {
        m->GetAll();
        for (bool ok = m->First(); ok && m->NotEof(); ok = m->Next())
            ++codes[m->IKod()];
    }
    return codes;
}

// Everything the generator wrote, row by row, as text. Each operation's save token is random
// (made when it is saved): it is checked for its form and uniqueness, and shown as "…".
QString dump()
{
    // A token is 32 lowercase hex digits inside the "kimlik" field of META; the regular expression
    // is built once and reused on every call.
    static const QRegularExpression token(u"\"kimlik\":\"([0-9a-f]{32})\""_s);
    QSet<QString> tokens;
    int operations = 0;
    QString out;
    for (const char *table : {"dbinfo", "carkart", "kaskart", "bankart", "carislem", "kasislem", "banislem",
                              "carhrk", "kashrk", "banhrk"}) {
        ResultSet rs;
        DMdb().select(u"select * from %1 order by id"_s.arg(QLatin1String(table)), rs);
        out += QLatin1String(table) + u'\n';
        // Only tables whose names end in "islem" have META read; for the others meta is -1, which
        // no column index matches.
        const int meta = QByteArray(table).endsWith("islem") ? rs.indexOf(u"META"_s) : -1;
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (int c = 0; c < rs.fieldCount(); ++c) {
                QString text = rs.text(r, c);
                if (c == meta) {
                    ++operations;
                    const QRegularExpressionMatch m = token.match(text);
                    if (m.hasMatch())
                        tokens.insert(m.captured(1));
                    // The token is masked so that two runs with the same seed can produce
                    // identical text.
                    text.replace(token, u"\"kimlik\":\"…\""_s);
                }
                out += text + u'|';
            }
            out += u'\n';
        }
    }
    // If two operations share a token, or one has none, the set is smaller than the number of
    // operations, and the short message returned instead of the dump makes the comparison fail.
    if (tokens.size() != operations)
        return u"%1 işlemde %2 ayrı kayıt jetonu var"_s.arg(operations).arg(tokens.size());
    return out;
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void everyCodeAndBalancesOnEmbedded()
    {
        TestBackend db(TestBackend::Firebird);
        QVERIFY2(db.isReady(), qPrintable(db.errorString()));
        MessageRecorder rec;
        // The run uses 15 customers, 200 operations and seed 3.
        DemoData demo({15, 200, 3});
        QVERIFY(demo.run());
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));

        const QMap<int, int> stored = storedCodes();
        // What the generator says it wrote must match what is read back, code by code.
        QCOMPARE(stored, demo.counts());
        int total = 0;
        // Every code must appear at least once, and the counts must add up to exactly the 200
        // requested operations.
        for (int code : IslemKodu::All) {
            QVERIFY2(stored.value(code) > 0, qPrintable(IslemTuruAdi(code)));
            total += stored.value(code);
        }
        QCOMPARE(total, 200);
        QVERIFY(checkAllBalances() > 200);

        // Customers in the three currencies, with Turkish letters in their names.
        TOdmCariKartlar cari;
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), 15);
        QSet<QString> currencies;
        bool turkish = false;
        for (bool ok = cari.First(); ok && cari.NotEof(); ok = cari.Next()) {
            currencies << cari.ParaBirimi();
            turkish = turkish || cari.Adi().contains(QRegularExpression(u"[ğüşıöçĞÜŞİÖÇ]"_s));
            // A phone number is "05" followed by nine digits, eleven digits in all.
            QVERIFY2(QRegularExpression(u"^05\\d{9}$"_s).match(cari.Telefon()).hasMatch(),
                     qPrintable(cari.Telefon()));
        }
        QCOMPARE(currencies, (QSet<QString>{u"TL"_s, u"USD"_s, u"EUR"_s}));
        QVERIFY(turkish);

        // A second run would mix sample data into a book that already has some.
        rec.clear();
        // A second fill on the same book is refused with one error, and the stored operations stay
        // exactly as they were.
        QVERIFY(!fill(15, 20, 3));
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(storedCodes(), stored);
    }

    void sameSeedSameData()
    {
        MessageRecorder rec;
        QStringList dumps;
        // Seeds 11, 11 and 12, each on a new TestBackend; every fill succeeds, so each run starts
        // on an empty book.
        for (quint64 seed : {11u, 11u, 12u}) {
            TestBackend db(TestBackend::Firebird);
            QVERIFY2(db.isReady(), qPrintable(db.errorString()));
            QVERIFY(fill(8, 60, seed));
            dumps << dump();
        }
        // The size check keeps two empty or almost empty dumps from passing the comparison as
        // equal.
        QVERIFY(dumps.at(0).size() > 1000);
        QCOMPARE(dumps.at(1), dumps.at(0));
        QVERIFY(dumps.at(2) != dumps.at(0));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
    }

    void onThePhone()
    {
        TestBackend phone(TestBackend::Phone);
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        MessageRecorder rec;
        QVERIFY(fill(5, 25, 5));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        const QMap<int, int> stored = storedCodes();
        // With 5 customers and 25 operations, every code must still appear at least once, so the
        // map holds as many keys as there are codes.
        QCOMPARE(stored.size(), int(std::size(IslemKodu::All)));
        QVERIFY(checkAllBalances() > 25);
    }

    void onAServerThroughTheCommand()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString db = server.databasePath(u"demo.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);

        QProcess p;
        // The command gets the book path and 6 customers, 30 operations and seed 9, and must exit
        // normally with code 0.
        p.start(QString::fromUtf8(VEZA_ADMIN_EXE), {u"demo-data"_s, db, u"--customers"_s, u"6"_s,
                                                    u"--operations"_s, u"30"_s, u"--seed"_s, u"9"_s});
        QVERIFY(p.waitForFinished(240000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(out + QString::fromUtf8(p.readAllStandardError())));
        QVERIFY2(out.contains(u"30 / 30"_s), qPrintable(out));
        // One line per code with its Turkish name and count, the counts adding up to the total.
        int total = 0;
        for (int code : IslemKodu::All) {
            // Builds, for example, "<code>  <escaped name> +(\d+)": the code, two spaces, the
            // name, then one or more spaces before the count.
            const QRegularExpressionMatch m =
                QRegularExpression(
                    u"%1  %2 +(\\d+)"_s.arg(code).arg(QRegularExpression::escape(IslemTuruAdi(code))))
                    .match(out);
            QVERIFY2(m.hasMatch(), qPrintable(out));
            QVERIFY(m.captured(1).toInt() > 0);
            total += m.captured(1).toInt();
        }
        QCOMPARE(total, 30);

        MessageRecorder rec;
        // The same book is then opened in this process to check the balances; the name is cleared
        // afterwards so later tests do not open it.
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        QVERIFY(checkAllBalances() > 30);
        QCOMPARE(storedCodes().size(), int(std::size(IslemKodu::All)));
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }

    // Further operations on a book that already has accounts and operations, on every back-end.
    void appendToAFilledBook_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("embedded") << u"embedded"_s;
        QTest::newRow("server") << u"server"_s;
        QTest::newRow("phone") << u"phone"_s;
    }
    void appendToAFilledBook()
    {
        QFETCH(QString, where);
        std::unique_ptr<TestBackend> be;
        std::unique_ptr<FbTestServer> server;
        // Only the server case points DMdb at the book here; the other cases get their book from
        // TestBackend.
        if (where == u"server"_s) {
            server = std::make_unique<FbTestServer>();
            VEZA_REQUIRE_FB_SERVER(*server);
            const QString db = server->databasePath(u"append.fdb"_s);
            createDatabase(db, u"plok"_s, u"plok"_s);
            DM().DbType = Backend::Firebird;
            DMdb().setDatabaseName(db);
        } else {
            be = std::make_unique<TestBackend>(where == u"phone"_s ? TestBackend::Phone
                                                                   : TestBackend::Firebird);
            if (!be->isReady())
                VEZA_SKIP(qPrintable(be->errorString()));
        }
        MessageRecorder rec;
        // A book without accounts has nothing to add operations to.
        QVERIFY(!DemoData({.operations = 5, .append = true}).run());
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(rec.errors.first().contains(u"en az iki cari hesap"_s), qPrintable(rec.errors.first()));
        QVERIFY(storedCodes().isEmpty());
        rec.clear();

        QVERIFY(fill(4, 15, 7));
        TOdmCariKartlar cari;
        cari.GetAll();
        const int cards = cari.RecordCount();
        // 15 operations from the fill plus 25 appended with seed 8 give the 40 counted below;
        // appending must not add cards.
        DemoData more({.operations = 25, .seed = 8, .append = true});
        QVERIFY(more.run());
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        int total = 0;
        for (int n : storedCodes())
            total += n;
        QCOMPARE(total, 40);
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), cards); // no card added
        QVERIFY(checkAllBalances() > 40);
        // The database name set for the server case is cleared so later tests do not open it.
        if (server) {
            DMdb().close();
            DMdb().setDatabaseName(QString());
        }
    }

    // Two desks posting at once to the same cards of one phone book: every posting counted,
    // every balance equal to its movements.
    void twoDesksAtOnceOnThePhone()
    {
        TestBackend phone(TestBackend::Phone);
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        MessageRecorder rec;
        QVERIFY(fill(3, 10, 4));
        // The command addresses the phone book as "phone:<host>:<sqlPort>".
        const QString book = u"phone:%1:%2"_s.arg(phone.phone()->host()).arg(phone.phone()->sqlPort());
        const int each = 200;
        std::array<QProcess, 2> desks;
        // Both processes are started before either is waited for, so they post at the same time,
        // with seeds 30 and 31.
        for (int d = 0; d < 2; ++d)
            desks[d].start(QString::fromUtf8(VEZA_ADMIN_EXE),
                           {u"demo-data"_s, book, u"--append"_s, u"--operations"_s, QString::number(each),
                            u"--seed"_s, QString::number(30 + d)});
        for (QProcess &p : desks) {
            QVERIFY(p.waitForFinished(240000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())));
        }
        int total = 0;
        for (int n : storedCodes())
            total += n;
        // 10 from the fill plus 2 × 200 appended gives 410.
        QCOMPARE(total, 10 + 2 * each); // nothing lost
        // An empty string from wholeBookFaults means no fault was found in the book.
        QCOMPARE(wholeBookFaults(), QString());
        QVERIFY(checkAllBalances() > total);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // A missing book or a count that is not a number ends with exit code 2; a book file that
        // does not exist or a phone address without a port ends with 1.
        QTest::newRow("no book") << QStringList{u"demo-data"_s} << 2;
        QTest::newRow("bad count") << QStringList{u"demo-data"_s, u"x.fdb"_s, u"--operations"_s, u"çok"_s}
                                   << 2;
        QTest::newRow("missing file") << QStringList{u"demo-data"_s, u"/nonexistent/x.fdb"_s} << 1;
        QTest::newRow("bad phone") << QStringList{u"demo-data"_s, u"phone:127.0.0.1"_s} << 1;
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QProcess p;
        p.start(QString::fromUtf8(VEZA_ADMIN_EXE), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        // Every refusal must also write something to standard error.
        QVERIFY(!p.readAllStandardError().isEmpty());
    }
};

VEZA_TEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"

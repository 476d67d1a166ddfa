/*
 * Runs veza-admin rates as a child process against temporary books, a local HTTP fixture server
 * and the phone emulator, then checks its output, its exit code and the rates left in the book.
 * ratesAdmin closes this process's database handle before each run, and allRates reads the book
 * and closes it again, so the child and the test take turns on the embedded file. initTestCase
 * loads the bulletin fixture once. fetch points the settings file at the fixture server, and
 * exitCodes checks that failed runs leave the seed rates unchanged.
 */
#include "FixtureHttpServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/CurrencyRules.h"
#include "ledger/TOdmDoviz.h"
#include "rates/RateBook.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

// veza-admin rates: the bulletin from a file or from a server started here into a book on this
// computer or a phone, the book's rates listed for scripts, and the exit codes.
namespace {

using Run = vezatest::AdminRun;

// Callers pass the whole argument list, subcommand included, so exitCodes can also try a call with
// no book at all.
Run ratesAdmin(const QStringList &args)
{
    DMdb().close(); // an embedded book opens in one process at a time
    return vezatest::runAdmin(args);
}

// Gives every rate row as "currency time buy sell". It is compared before and after runs that must
// change nothing, and the handle is closed at the end so the next admin run can open the book.
QStringList allRates()
{
    TOdmDoviz d;
    d.GetAll();
    QStringList out;
    for (d.First(); d.NotEof(); d.Next())
        out << d.ParaBirimi() + u' ' + d.Zaman() + u' ' + d.Alis().toSql() + u' ' + d.Satis().toSql();
    DMdb().close();
    return out;
}

Money m(const char *text)
{
    // The optional result is dereferenced without a check, so only texts that are known to parse
    // may be passed.
    return *Money::parseSql(QString::fromLatin1(text));
}

} // namespace

class TestRatesAdmin : public QObject
{
    Q_OBJECT

    FixtureHttpServer m_server;
    QString m_fixture;
    // The same fixture as raw bytes, which fetch serves from m_server at the archive path.
    QByteArray m_fixtureBytes;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        m_fixture = vezatest::fixtureFolder(u"rates"_s) + u"/bulletin-2026-12-11.xml"_s;
        QFile f(m_fixture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_fixtureBytes = f.readAll();
    }

    void importAndList()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        MessageRecorder rec;
        // First import: USD is saved as new, while JPY and XDR are listed but skipped. XDR shows
        // "-" where the bulletin gives no sell rate. The summary line counts the two currencies
        // that were saved.
        Run r = ratesAdmin({u"rates"_s, db.path(), u"--import"_s, m_fixture});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n');
        QVERIFY(lines.contains(u"USD\t2026-12-11\t42.6870\t42.7639\tyeni"_s));
        QVERIFY(lines.contains(u"JPY\t2026-12-11\t0.2739\t0.2757\ttanımsız, atlandı"_s));
        QVERIFY(lines.contains(u"XDR\t2026-12-11\t58.0123\t-\ttanımsız, atlandı"_s));
        QVERIFY(lines.contains(u"2026-12-11 günü bülteninden 2 para biriminin kuru kaydedildi."_s));
        // RateBook reads the book in this process, so the handle is closed again before the next
        // run.
        QCOMPARE(RateBook::rateOn(u"EUR"_s, QDate(2026, 12, 11))->alis, m("49.9702"));
        DMdb().close();

        // A second import of the same file reports USD as unchanged ("aynı"). The appended --list
        // then ends with the seeded ALT rate followed by the imported EUR and USD rates.
        r = ratesAdmin({u"rates"_s, db.path(), u"--import"_s, m_fixture, u"--list"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"USD\t2026-12-11\t42.6870\t42.7639\taynı\n"_s));
        QVERIFY(r.out.endsWith(u"ALT\t2012-11-07\t97.6970\t98.5750\nEUR\t2026-12-11\t49.9702\t50.0603\n"
                               "USD\t2026-12-11\t42.6870\t42.7639\n"_s));

        // The rates in force on a day: the day before the bulletin has only the seed.
        r = ratesAdmin({u"rates"_s, db.path(), u"--list"_s, u"--date"_s, u"10.12.2026"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, u"USD\t2012-11-07\t1.7682\t1.7767\nEUR\t2012-11-07\t2.2615\t2.2724\n"
                        "ALT\t2012-11-07\t97.6970\t98.5750\n"_s);
    }

    void fetch()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        MessageRecorder rec;
        {
            // The settings the admin process reads name today's bulletin and an archive URL with
            // YYYYMM and DDMMYYYY slots. Leaving the block destroys the QSettings, which writes
            // the file before the first run.
            QSettings ini(settingsPath(), QSettings::IniFormat);
            ini.setValue(u"Rates/Url"_s, m_server.url(u"/today.xml"_s));
            ini.setValue(u"Rates/ArchiveUrl"_s, m_server.url(u"/a/YYYYMM/DDMMYYYY.xml"_s));
            ini.setValue(u"Rates/TimeoutMs"_s, 3000);
        }
        const QStringList seed = allRates();

        // Nothing there: exit 1, the book as it was.
        Run r = ratesAdmin({u"rates"_s, db.path(), u"--fetch"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"Kur bülteni bulunamadı"_s), qPrintable(r.err));
        QCOMPARE(allRates(), seed);
        // A 200 reply that is HTML instead of a bulletin must also fail with exit code 1. The 404
        // default is restored right after the run, so the later archive request finds only the
        // reply set for it.
        m_server.setDefault({200, QByteArray("<html>Bakımdayız</html>"), false});
        r = ratesAdmin({u"rates"_s, db.path(), u"--fetch"_s});
        m_server.setDefault({404, QByteArray("Not Found"), false});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Gelen sayfa bir kur bülteni değil"_s));
        QCOMPARE(allRates(), seed);

        // Sunday from the archive: Friday's bulletin, stored under Friday.
        m_server.setReply(u"/a/202612/11122026.xml"_s, {200, m_fixtureBytes});
        r = ratesAdmin({u"rates"_s, db.path(), u"--fetch"_s, u"--date"_s, u"2026-12-13"_s, u"--list"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(u"Okunan adres: "_s + m_server.url(u"/a/202612/11122026.xml"_s)));
        QVERIFY(r.out.endsWith(u"USD\t2026-12-11\t42.6870\t42.7639\nEUR\t2026-12-11\t49.9702\t50.0603\n"
                               "ALT\t2012-11-07\t97.6970\t98.5750\n"_s));
        QCOMPARE(RateBook::rateOn(u"USD"_s, QDate(2026, 12, 11))->satis, m("42.7639"));
        DMdb().close();
    }

    // DB and SELF are placeholders that exitCodes replaces with the temporary book's path. Rows
    // with code 2 are refused usage, while rows with code 1 are well-formed calls whose book or
    // bulletin cannot be used.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing to do") << QStringList{u"rates"_s, u"DB"_s} << 2 << u"Kullanım"_s;
        QTest::newRow("no book") << QStringList{u"rates"_s} << 2 << u"Kullanım"_s;
        QTest::newRow("bad date") << QStringList{u"rates"_s, u"DB"_s, u"--list"_s, u"--date"_s, u"yarın"_s}
                                  << 2 << u"Tarih okunamadı"_s;
        QTest::newRow("date alone") << QStringList{u"rates"_s, u"DB"_s,     u"--import"_s,
                                                   u"F"_s,     u"--date"_s, u"2026-12-11"_s}
                                    << 2 << u"Kullanım"_s;
        QTest::newRow("unknown option")
            << QStringList{u"rates"_s, u"DB"_s, u"--all"_s} << 2 << u"Tanınmayan seçenek"_s;
        QTest::newRow("book missing") << QStringList{u"rates"_s, u"/yok/boyle.fdb"_s, u"--list"_s} << 1
                                      << u"Veritabanı dosyası bulunamadı"_s;
        QTest::newRow("file missing") << QStringList{u"rates"_s, u"DB"_s, u"--import"_s, u"/yok/bulten.xml"_s}
                                      << 1 << u"Bülten dosyası okunamadı"_s;
        QTest::newRow("not a bulletin") << QStringList{u"rates"_s, u"DB"_s, u"--import"_s, u"SELF"_s} << 1
                                        << u"Gelen sayfa bir kur bülteni değil"_s;
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        const QStringList before = allRates();
        // Both placeholders become the same path; they differ only in where they stand in the
        // arguments.
        for (QString &a : args) {
            if (a == u"DB"_s)
                a = db.path();
            else if (a == u"SELF"_s)
                a = db.path(); // a database file is no bulletin
        }
        const Run r = ratesAdmin(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // allRates opens the temporary book, so the comparison runs only while its file exists.
        if (QFile::exists(db.path()))
            QCOMPARE(allRates(), before);
    }

    // The phone keeps its rates in its own rate table, four decimals and all.
    void phone()
    {
        PhoneEmulator phone;
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        const Run r = ratesAdmin({u"rates"_s, u"phone:%1:%2"_s.arg(phone.host()).arg(phone.sqlPort()),
                                  u"--import"_s, m_fixture, u"--list"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.endsWith(u"USD\t2026-12-11\t42.6870\t42.7639\n"_s));
        // The rate table is read straight from the emulator, not through the command, and the JSON
        // answer is matched as raw bytes with the quoted values.
        const PhoneEmulator::Exchange x =
            phone.request("q;select pb, zaman, alis, satis from doviz where pb = 'EUR' "
                          "order by zaman desc");
        QVERIFY(x.answer.contains("\"alis\":\"49.9702\",\"satis\":\"50.0603\""));
    }
};

VEZA_TEST_GUILESS_MAIN(TestRatesAdmin)
#include "tst_rates_admin.moc"

/*
 * Tests BulletinFetcher against a FixtureHttpServer started in the test, serving a bulletin file
 * that initTestCase reads once. Each test gives the server a reply for one path or a default reply
 * for every path. It then points a fetcher at the server's today and archive addresses, starts it
 * and waits for finished. Last, it checks the BulletinFetch result: ok, error text, cancelled
 * flag, bulletin and address read. Tests that change the default reply set it back to 404 "Not
 * Found" before their checks, so a failing check cannot leave it for the tests after.
 */
#include "FixtureHttpServer.h"
#include "TestSupport.h"
#include "rates/BulletinFetcher.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// Reading the bulletin over HTTP from a server started in the test: the fixture, the archive's
// missing weekend days, and every way it can fail.
class TestFetch : public QObject
{
    Q_OBJECT

    FixtureHttpServer m_server;
    QByteArray m_fixture;

    // The spy is made before start, so a finished emitted inside start itself is still counted and
    // no wait is needed. Otherwise it waits up to 20 s, well above the 5 s fetch time-out set by
    // point. The result is read either way.
    BulletinFetch run(BulletinFetcher &f, const QDate &date = {})
    {
        QSignalSpy done(&f, &BulletinFetcher::finished);
        f.start(date);
        if (done.isEmpty())
            done.wait(20000);
        return f.result();
    }

    void point(BulletinFetcher &f)
    {
        // The archive address carries YYYYMM and DDMMYYYY in its path; weekendTakesFriday shows 13
        // December 2026 becoming /kurlar/202612/13122026.xml.
        f.setUrls(m_server.url(u"/kurlar/today.xml"_s), m_server.url(u"/kurlar/YYYYMM/DDMMYYYY.xml"_s));
        f.setTimeoutMs(5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // The fixture is the bulletin of 11 December 2026, the date that today, weekendTakesFriday
        // and blockingWithSettings expect back.
        QFile f(vezatest::fixtureFolder(u"rates"_s) + u"/bulletin-2026-12-11.xml"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_fixture = f.readAll();
    }
    void init() { m_server.clear(); }

    void today()
    {
        m_server.setReply(u"/kurlar/today.xml"_s, {200, m_fixture});
        BulletinFetcher f;
        point(f);
        const BulletinFetch r = run(f);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bulletin.date, QDate(2026, 12, 11));
        QCOMPARE(r.url, m_server.url(u"/kurlar/today.xml"_s));
        QCOMPARE(r.bulletin.find(u"USD"_s)->forexBuying, *Money::parseSql(u"42.687"_s));
    }

    // Sunday and Saturday have no bulletin: the archive answers "not found" and Friday's is read.
    void weekendTakesFriday()
    {
        // Only Friday's archive page answers; the Sunday and Saturday pages get the server's
        // not-found reply, so the fetcher must step back one day at a time.
        m_server.setReply(u"/kurlar/202612/11122026.xml"_s, {200, m_fixture});
        BulletinFetcher f;
        point(f);
        const BulletinFetch r = run(f, QDate(2026, 12, 13));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bulletin.date, QDate(2026, 12, 11));
        const QStringList asked{u"/kurlar/202612/13122026.xml"_s, u"/kurlar/202612/12122026.xml"_s,
                                u"/kurlar/202612/11122026.xml"_s};
        // Only the last three requests are compared, as requests() may hold ones made before this
        // test; they must be 13, 12 and 11 December in that order.
        QCOMPARE(m_server.requests().mid(m_server.requests().size() - 3), asked);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        // An invalid date asks for today's bulletin, as in run.
        const QDate today;
        QTest::newRow("404 today") << 404 << QByteArray("yok") << false << false << today
                                   << u"Kur bülteni bulunamadı"_s;
        // Every archive page is 404, so the fetcher gives up after the date and the 14 days before
        // it, and the message names both.
        QTest::newRow("404 for two weeks")
            << 404 << QByteArray("yok") << false << false << QDate(2026, 12, 11)
            << u"11.12.2026 tarihinde ve önceki 14 günde"_s;
        QTest::newRow("garbage") << 200 << QByteArray("<html><body>Bakım çalışması</body></html>") << false
                                 << false << today << u"Gelen sayfa bir kur bülteni değil"_s;
        QTest::newRow("server error")
            << 500 << QByteArray("oops") << false << false << today << u"sunucu 500 hatası verdi"_s;
        QTest::newRow("time-out") << 200 << QByteArray() << true << false << today
                                  << u"saniye içinde cevap vermedi"_s;
        QTest::newRow("unreachable") << 200 << QByteArray() << false << true << today
                                     << u"sunucuya ulaşılamadı"_s;
        QTest::newRow("a day to come")
            << 200 << m_fixture << false << false << QDate::currentDate().addDays(3)
            << u"İleri bir tarihin kur bülteni olmaz"_s;
        // The archive's page for a day may not be a later bulletin.
        QTest::newRow("a later bulletin") << 200 << m_fixture << false << false << QDate(2026, 12, 10)
                                          << u"istenen tarihten (10.12.2026) sonra"_s;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, unreachable);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        // The default reply answers every path, so today's and the archive's addresses fail alike.
        m_server.setDefault({status, body, silent});
        BulletinFetcher f;
        point(f);
        // A silent server never answers, so the time-out is cut to 300 ms to keep the row short.
        if (silent)
            f.setTimeoutMs(300);
        if (unreachable)
            f.setUrls(FixtureHttpServer::unreachableUrl(u"/today.xml"_s), u"http://127.0.0.1:1/YYYY"_s);
        const BulletinFetch r = run(f, date);
        // Restored before any check, since a failing QVERIFY returns at once.
        m_server.setDefault({404, QByteArray("Not Found"), false});
        QVERIFY(!r.ok);
        // A failure must not be reported as a cancel; cancel() checks the opposite.
        QVERIFY(!r.cancelled);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QVERIFY(r.bulletin.rates.isEmpty());
    }

    // Only web addresses are read: a file name or another scheme in veza.ini is refused.
    void onlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("no scheme") << u"www.tcmb.gov.tr/kurlar/today.xml"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/today.xml"_s;
    }
    void onlyWebAddresses()
    {
        QFETCH(QString, url);
        BulletinFetcher f;
        f.setUrls(url, url);
        const BulletinFetch r = run(f);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(u"adresi geçersiz"_s), qPrintable(r.error));
    }

    void cancel()
    {
        // A silent reply keeps the request open, so the fetch is still running when it is
        // cancelled.
        m_server.setDefault({200, {}, true});
        BulletinFetcher f;
        point(f);
        QSignalSpy done(&f, &BulletinFetcher::finished);
        // The count is taken before start because requests() may already hold earlier ones; one
        // more proves the request reached the server.
        const qsizetype asked = m_server.requests().size();
        f.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), asked + 1, 5000);
        QVERIFY(f.isRunning());
        f.cancel();
        // Cancelling still emits finished, exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        m_server.setDefault({404, QByteArray("Not Found"), false});
        QVERIFY(!f.result().ok);
        QVERIFY(f.result().cancelled);
        QVERIFY(f.result().error.contains(u"iptal"_s));
    }

    // The blocking form veza-admin uses, with the addresses of veza.ini.
    void blockingWithSettings()
    {
        // VEZA_HOME points at an empty temporary folder, so the blocking fetch reads only the
        // veza.ini written here.
        QTemporaryDir home;
        const QByteArray old = qgetenv("VEZA_HOME");
        qputenv("VEZA_HOME", home.path().toLocal8Bit());
        {
            QSettings ini(home.filePath(u"veza.ini"_s), QSettings::IniFormat);
            // The scope closes the QSettings so the value is written before fetch() reads the
            // file.
            ini.setValue(u"Rates/Url"_s, m_server.url(u"/bugun.xml"_s));
        }
        m_server.setReply(u"/bugun.xml"_s, {200, m_fixture});
        const BulletinFetch r = BulletinFetcher::fetch();
        // Restored before the checks so a failure does not leave VEZA_HOME pointing at the removed
        // folder.
        qputenv("VEZA_HOME", old);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bulletin.date, QDate(2026, 12, 11));
    }
};

VEZA_TEST_GUILESS_MAIN(TestFetch)
#include "tst_fetch.moc"

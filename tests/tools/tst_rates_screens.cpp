/*
 * Tests the exchange-rate screens against a test database and a local HTTP server whose bulletin
 * reply is a fixture file read once in initTestCase. serveFixture() points the Rates/Url and
 * Rates/ArchiveUrl settings at that server, so TfOnlineKurlar and the main menu's start-up fetch
 * read the fixture. Failure cases swap in other replies or an unreachable URL, then compare every
 * stored rate and currency code before and after. Screens are built directly or through the
 * workspace and driven by clicks and key events, and results are checked in RateBook,
 * CurrencyRules and grid text under the Turkish locale. cleanup() clears registered menu commands
 * and the main menu's opened hook between cases.
 */
#include "FixtureHttpServer.h"
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "accounts/AccountMenus.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfToolsMenu.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "ledger/CurrencyRules.h"
#include "ledger/TOdmDoviz.h"
#include "rates/BulletinFetcher.h"
#include "rates/RateBook.h"
#include "shell/MenuCommands.h"
#include "shell/MoneyEdit.h"
#include "shell/TfWorkspace.h"
#include "tools/TfDovizKurlari.h"
#include "tools/TfOnlineKurlar.h"
#include "tools/TfSistemBilgisi.h"
#include "tools/ToolCommands.h"
#include "version.h"

#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The rate screens: the book's rates by date, the bulletin read from a server started here and
// stored (or refused, leaving the book as it was), the main menu's rate panel, the start-up
// fetch, and the system information.
namespace {

// Parses dot-decimal text such as "42.687" and dereferences the result without checking, so
// callers must pass text that parses.
Money money(const char *text)
{
    return *Money::parseSql(QString::fromLatin1(text));
}

// Writes one key into the program's INI settings file; QSettings saves it when the object goes out
// of scope, before any screen built afterwards reads it.
void setIni(const QString &key, const QVariant &value)
{
    QSettings ini(settingsPath(), QSettings::IniFormat);
    ini.setValue(key, value);
}

// Every rate row as text, to show that a failed read changed nothing.
QStringList allRates()
{
    // Each row joins code, time, buying and selling rate in SQL form, in the order GetAll returns
    // them, so comparing two lists also catches reordering.
    TOdmDoviz d;
    d.GetAll();
    QStringList out;
    for (d.First(); d.NotEof(); d.Next())
        out << d.ParaBirimi() + u' ' + d.Zaman() + u' ' + d.Alis().toSql() + u' ' + d.Satis().toSql();
    return out;
}

QStringList currencyCodes()
{
    // The codes of the defined currencies in CurrencyRules::all() order; failure cases compare it
    // before and after to show no currency was added.
    QStringList out;
    for (const CurrencyRow &r : CurrencyRules::all())
        out << r.kod;
    return out;
}

// Scans one column top to bottom for an item with exactly this text, skipping empty cells; -1
// means none, which the lira case uses to show EUR is absent.
int rowOf(QTableWidget *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, column) && grid->item(r, column)->text() == text)
            return r;
    }
    return -1;
}

// A missing item gives empty text, so checks on absent cells compare strings instead of
// dereferencing null.
QString cellText(QTableWidget *grid, int row, int column)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

} // namespace

// m_server keeps listening for the whole run; every case that talks to it first clears or replaces
// its replies.
class TestRatesScreens : public QObject
{
    Q_OBJECT

    FixtureHttpServer m_server;
    // The fixture bulletin's raw bytes, filled by initTestCase before any case runs and served
    // again by each serveFixture().
    QByteArray m_fixture;

    void serveFixture()
    {
        // Clears earlier replies, serves the fixture at /today.xml with status 200, and points
        // both the current and archive URL settings at this server.
        m_server.clear();
        m_server.setReply(u"/today.xml"_s, {200, m_fixture});
        setIni(u"Rates/Url"_s, m_server.url(u"/today.xml"_s));
        setIni(u"Rates/ArchiveUrl"_s, m_server.url(u"/arsiv/YYYYMM/DDMMYYYY.xml"_s));
    }

    // Reads today's bulletin on the screen and waits for the answer.
    bool fetch(TfOnlineKurlar &screen)
    {
        // Clicks Al and waits up to 20 seconds, processing events, until the screen stops
        // fetching; false means it was still fetching when time ran out.
        screen.btAl->click();
        return QTest::qWaitFor([&] { return !screen.isFetching(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        // The Turkish display locale makes numbers show with a decimal comma and four places, for
        // example 42,6870, as the grid checks expect.
        setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY(m_server.isListening());
        QFile f(vezatest::fixtureFolder(u"rates"_s) + u"/bulletin-2026-12-11.xml"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_fixture = f.readAll();
    }
    void cleanup()
    {
        // Without this, commands registered by one case and the main menu's opened hook would
        // carry into the next case.
        MenuCommands::clear();
        TfMainMenu::setOpenedHook({});
    }

    // Gold and anything else by hand, day by day; another day shows the rate in force then.
    void ratesByDate()
    {
        MessageRecorder rec;
        // This case runs only on the Firebird backend and skips with the backend's own reason when
        // it is not ready.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        // USD is stored for Friday 11 December 2026 and the screen is set to Sunday the 13th. USD
        // therefore shows the earlier rate as "önceki kur", while EUR, whose latest rate dates
        // from 2012, is marked old as well.
        RateBook::setRate(u"USD"_s, QDate(2026, 12, 11), money("42.687"), money("42.7639"));
        TfDovizKurlari screen;
        screen.setDate(QDate(2026, 12, 13));
        QCOMPARE(screen.grdKurlar->rowCount(), 3); // USD, EUR, ALT: not the local TL
        const int usd = rowOf(screen.grdKurlar, TfDovizKurlari::ColKod, u"USD"_s);
        QCOMPARE(cellText(screen.grdKurlar, usd, TfDovizKurlari::ColAlis), u"42,6870"_s);
        QCOMPARE(cellText(screen.grdKurlar, usd, TfDovizKurlari::ColTarih), u"11.12.2026"_s);
        QCOMPARE(cellText(screen.grdKurlar, usd, TfDovizKurlari::ColDurum), u"önceki kur"_s);
        const int eur = rowOf(screen.grdKurlar, TfDovizKurlari::ColKod, u"EUR"_s);
        QCOMPARE(cellText(screen.grdKurlar, eur, TfDovizKurlari::ColTarih), u"07.11.2012"_s);
        QCOMPARE(cellText(screen.grdKurlar, eur, TfDovizKurlari::ColDurum), u"önceki kur (eski)"_s);

        // The earlier day's rate stands as a hint in the empty fields.
        QVERIFY(screen.selectCode(u"USD"_s));
        QCOMPARE(screen.edAlis->text(), QString());
        QCOMPARE(screen.edAlis->placeholderText(), u"42,6870"_s);
        // Sil stays disabled while the selected code has no rate on the screen's own day.
        QVERIFY(!screen.btSil->isEnabled());

        // Gold, typed by hand for Sunday.
        QVERIFY(screen.selectCode(u"ALT"_s));
        // Characters go one at a time as key events carrying text, so the field's own input
        // handling reads "2510,5" with the Turkish comma as 2510.5.
        screen.edAlis->setFocus();
        for (const QChar c : u"2510,5"_s)
            QTest::sendKeyEvent(QTest::Click, screen.edAlis, Qt::Key_unknown, QString(c), Qt::NoModifier);
        screen.edSatis->setFocus();
        for (const QChar c : u"2550"_s)
            QTest::sendKeyEvent(QTest::Click, screen.edSatis, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // acSave stores the typed rate for the screen's date, 13 December; ALT stays selected, and
        // its row is now marked as this day's rate.
        screen.acSave->trigger();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        const std::optional<DailyRate> alt = RateBook::rateOn(u"ALT"_s, QDate(2026, 12, 13));
        QVERIFY(alt);
        QCOMPARE(alt->alis, money("2510.5"));
        QCOMPARE(alt->satis, money("2550"));
        QCOMPARE(screen.selectedCode(), u"ALT"_s);
        const int altRow = rowOf(screen.grdKurlar, TfDovizKurlari::ColKod, u"ALT"_s);
        QCOMPARE(cellText(screen.grdKurlar, altRow, TfDovizKurlari::ColDurum), u"bu günün kuru"_s);
        QCOMPARE(screen.grdGecmis->rowCount(), 2); // Sunday and the seed
        QCOMPARE(cellText(screen.grdGecmis, 0, 0), u"13.12.2026"_s);
        QVERIFY(screen.btSil->isEnabled());

        // Both fields empty is no rate: "Sil" removes a day.
        screen.edAlis->clearValue();
        screen.edSatis->clearValue();
        // Saving with both fields cleared is refused with one error, and the stored rate stays.
        screen.acSave->trigger();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(RateBook::rateOn(u"ALT"_s, QDate(2026, 12, 13)));
        // rec.answers queues a yes for the confirmation Sil asks, whose wording names the code and
        // the day.
        rec.answers = {true};
        screen.btSil->click();
        QVERIFY(!RateBook::rateOn(u"ALT"_s, QDate(2026, 12, 13)));
        QVERIFY(rec.questions.last().contains(u"ALT için 13.12.2026 günü kuru silinsin mi?"_s));

        // A day in the history opens that day.
        QVERIFY(screen.selectCode(u"USD"_s));
        QCOMPARE(screen.grdGecmis->rowCount(), 2);
        // Emitting cellDoubleClicked on the first history row, 11 December, moves the screen to
        // that date and loads its buying rate into edAlis.
        emit screen.grdGecmis->cellDoubleClicked(0, 0);
        QCOMPARE(screen.date(), QDate(2026, 12, 11));
        QCOMPARE(screen.edAlis->money(), money("42.687"));
    }

    // The bulletin beside the book, stored with one press; undefined codes only when ticked.
    void onlineStores_data()
    {
        // The case runs once for each backend row added under the "bulletin" group.
        addBackendColumn();
        addBackendRows("bulletin");
    }
    void onlineStores()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        serveFixture();
        // EUR is stored at 49/50 for the bulletin day so it shows as different from the book; USD
        // has no stored rate and shows as new.
        RateBook::setRate(u"EUR"_s, QDate(2026, 12, 11), money("49"), money("50"));
        TfOnlineKurlar screen;
        QVERIFY(fetch(screen));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QVERIFY(screen.lblDurum->text().startsWith(u"Bülten: 11.12.2026 günü, sayı 2026/234"_s));
        // With TL local, no conversion note is shown.
        QVERIFY(!screen.lblCevrim->isVisibleTo(&screen));
        QTableWidget *g = screen.grdBulten;
        const int usd = rowOf(g, TfOnlineKurlar::ColKod, u"USD"_s);
        QCOMPARE(cellText(g, usd, TfOnlineKurlar::ColAlis), u"42,6870"_s);
        QCOMPARE(cellText(g, usd, TfOnlineKurlar::ColSatis), u"42,7639"_s);
        QCOMPARE(cellText(g, usd, TfOnlineKurlar::ColDurum), u"Yeni"_s);
        // Codes already defined come ticked; JPY, which the book does not define, comes unticked
        // and is marked undefined.
        QCOMPARE(g->item(usd, TfOnlineKurlar::ColSec)->checkState(), Qt::Checked);
        const int eur = rowOf(g, TfOnlineKurlar::ColKod, u"EUR"_s);
        QCOMPARE(cellText(g, eur, TfOnlineKurlar::ColDefterAlis), u"49,0000"_s);
        QCOMPARE(cellText(g, eur, TfOnlineKurlar::ColDurum), u"Defterdekinden farklı"_s);
        const int jpy = rowOf(g, TfOnlineKurlar::ColKod, u"JPY"_s);
        QCOMPARE(cellText(g, jpy, TfOnlineKurlar::ColAlis), u"0,2739"_s);
        QCOMPARE(g->item(jpy, TfOnlineKurlar::ColSec)->checkState(), Qt::Unchecked);
        QVERIFY(cellText(g, jpy, TfOnlineKurlar::ColDurum).startsWith(u"Tanımsız"_s));

        // Saving with JPY unticked asks nothing, stores the ticked rows and leaves JPY undefined.
        // EUR's selling rate becomes the bulletin's 50.0603 instead of the book's 50.
        screen.acSave->trigger();
        QVERIFY(rec.questions.isEmpty());
        QCOMPARE(RateBook::rateOn(u"USD"_s, QDate(2026, 12, 11))->alis, money("42.687"));
        QCOMPARE(RateBook::rateOn(u"EUR"_s, QDate(2026, 12, 11))->satis, money("50.0603"));
        QVERIFY(!currencyCodes().contains(u"JPY"_s));
        QCOMPARE(cellText(g, usd, TfOnlineKurlar::ColDurum), u"Defterdekiyle aynı"_s);

        // Ticked, the yen is defined first, after a question.
        g->item(jpy, TfOnlineKurlar::ColSec)->setCheckState(Qt::Checked);
        // One queued yes answers the question about defining JPY, which must be the only question
        // asked.
        rec.answers = {true};
        screen.acSave->trigger();
        QCOMPARE(rec.questions.size(), 1);
        QVERIFY(rec.questions.first().contains(u"JPY"_s));
        QVERIFY(currencyCodes().contains(u"JPY"_s));
        QCOMPARE(RateBook::rateOn(u"JPY"_s, QDate(2026, 12, 11))->satis, money("0.2757"));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

    // No network, "not found", a time-out, a page that is not the bulletin: a Turkish message,
    // and the book as it was.
    void onlineFailures_data()
    {
        // status and body form the server's reply. silent makes the server send nothing, so the
        // timeout fires, and unreachable points the URL where no server answers. message is a part
        // the single error must contain.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << 404 << QByteArray("yok") << false << false << u"Kur bülteni bulunamadı"_s;
        QTest::newRow("garbage") << 200 << QByteArray("<!DOCTYPE html><html><body>Giriş</body></html>")
                                 << false << false << u"Gelen sayfa bir kur bülteni değil"_s;
        QTest::newRow("time-out") << 200 << QByteArray() << true << false << u"saniye içinde cevap vermedi"_s;
        QTest::newRow("unreachable") << 200 << QByteArray() << false << true << u"sunucuya ulaşılamadı"_s;
    }
    void onlineFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        MessageRecorder rec;
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        m_server.clear();
        m_server.setDefault({status, body, silent});
        setIni(u"Rates/Url"_s, unreachable ? FixtureHttpServer::unreachableUrl(u"/today.xml"_s)
                                           : m_server.url(u"/today.xml"_s));
        // A 400 ms timeout keeps the time-out row short.
        setIni(u"Rates/TimeoutMs"_s, 400);
        // Rates and codes are captured before the screen exists, so any change from the fetch or
        // the save attempt shows.
        const QStringList before = allRates();
        const QStringList codes = currencyCodes();
        TfOnlineKurlar screen;
        QVERIFY(fetch(screen));
        // The default reply returns to a plain 404 right after the fetch, so a silent or garbage
        // default does not carry into later cases.
        m_server.setDefault({404, QByteArray("Not Found"), false});
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(rec.errors.first().contains(message), qPrintable(rec.errors.first()));
        // The status label repeats the error, the save button is disabled and the grid empty;
        // triggering acSave anyway must change neither rates nor codes.
        QCOMPARE(screen.lblDurum->text(), rec.errors.first());
        QVERIFY(!screen.btKaydet->isEnabled());
        QCOMPARE(screen.grdBulten->rowCount(), 0);
        screen.acSave->trigger(); // nothing to store
        QCOMPARE(allRates(), before);
        QCOMPARE(currencyCodes(), codes);
    }

    // A slow answer does not hold the window, and "İptal" ends the wait without a message box.
    void cancel()
    {
        MessageRecorder rec;
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        m_server.clear();
        // A silent 200 reply with a 20-second timeout keeps the request pending long enough to
        // cancel it.
        m_server.setDefault({200, {}, true});
        setIni(u"Rates/Url"_s, m_server.url(u"/today.xml"_s));
        setIni(u"Rates/TimeoutMs"_s, 20000);
        TfOnlineKurlar screen;
        // The request count before the click lets the case wait until the server has actually
        // received the fetch before cancelling.
        const qsizetype asked = m_server.requests().size();
        screen.btAl->click();
        QVERIFY(screen.isFetching());
        QVERIFY(!screen.btAl->isEnabled());
        QVERIFY(screen.btIptal->isVisibleTo(&screen));
        QTRY_COMPARE(m_server.requests().size(), asked + 1);
        // Cancelling ends the fetch with a status text and no message box: Al is enabled again,
        // İptal hidden, and nothing can be saved.
        screen.btIptal->click();
        QTRY_VERIFY(!screen.isFetching());
        m_server.setDefault({404, QByteArray("Not Found"), false});
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(screen.lblDurum->text(), u"Kur bülteninin okunması iptal edildi."_s);
        QVERIFY(screen.btAl->isEnabled());
        QVERIFY(!screen.btIptal->isVisibleTo(&screen));
        QVERIFY(!screen.btKaydet->isEnabled());
    }

    // With the euro local the bulletin goes through the lira, and the screen says so.
    void throughTheLira()
    {
        MessageRecorder rec;
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        // Changes the third currency in CurrencyRules::all() to code EUR named EURO and makes it
        // local; an empty result means the change was accepted.
        QVERIFY(CurrencyRules::change(CurrencyRules::all().at(2).id, u"EUR"_s, u"EURO"_s, 3, true).isEmpty());
        serveFixture();
        TfOnlineKurlar screen;
        QVERIFY(fetch(screen));
        QVERIFY(screen.lblCevrim->isVisibleTo(&screen));
        QVERIFY(screen.lblCevrim->text().contains(u"TL üzerinden EUR"_s));
        // EUR, now local, is no bulletin row. Stored rates are expressed against EUR, so USD gets
        // 0.8527 and TL gets a rate of its own, 0.02.
        QCOMPARE(rowOf(screen.grdBulten, TfOnlineKurlar::ColKod, u"EUR"_s), -1);
        screen.acSave->trigger();
        QCOMPARE(RateBook::rateOn(u"USD"_s, QDate(2026, 12, 11))->alis, money("0.8527"));
        QCOMPARE(RateBook::rateOn(u"TL"_s, QDate(2026, 12, 11))->alis, money("0.02"));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

        // Without the lira defined it is refused, and nothing can be stored.
        be.exec(u"delete from doviz where pb = 'TL'"_s);
        // With TL's rates and currency row removed, the bulletin cannot be taken through the lira:
        // the fetch gives one error and saving stays disabled.
        be.exec(u"delete from pb where pbkod = 'TL'"_s);
        const QStringList before = allRates();
        QVERIFY(fetch(screen));
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(rec.errors.first().contains(u"TL tanımlı değil"_s));
        QVERIFY(!screen.btKaydet->isEnabled());
        QCOMPARE(allRates(), before);
    }

    // The main menu's panel: the latest rate of every foreign currency, old ones marked; a
    // double-click opens the rates screen. The tools menu reaches every rate screen.
    void panelAndMenus()
    {
        // This case uses its own temporary database with its seeded rates rather than a test
        // backend.
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        MessageRecorder rec;
        registerToolCommands();
        registerAccountMenuCommands();
        TfWorkspace ws;
        // btYerel brings up the main menu, whose rate panel lists three foreign currencies, ALT
        // first and USD last.
        ws.btYerel->click();
        TfMainMenu *menu = ws.mainMenu();
        QVERIFY(menu);
        QTableWidget *g = menu->grdDoviz;
        QCOMPARE(g->rowCount(), 3);
        QVERIFY(cellText(g, 0, 0).startsWith(u"ALT\n"_s));
        // USD's seeded rate dates from 2012, so its first cell adds "(eski)" and the row is drawn
        // in a dark red foreground.
        QCOMPARE(cellText(g, 2, 0), u"USD\n07.11.2012 (eski)"_s);
        QCOMPARE(cellText(g, 2, 1), u"1,7682\n1,7767"_s);
        QCOMPARE(g->item(2, 0)->foreground().color(), QColor(0x80, 0x00, 0x00));
        // An empty Money as selling rate shows as a dash; the panel is refreshed explicitly after
        // each RateBook change.
        RateBook::setRate(u"USD"_s, QDate::currentDate(), money("42.687"), Money());
        menu->updateRatesPanel();
        QCOMPARE(cellText(g, 2, 1), u"42,6870\n—"_s);
        QCOMPARE(cellText(g, 2, 0), u"USD\n"_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s));
        // The day before the previous weekday is old; the previous weekday is not.
        RateBook::removeRate(u"USD"_s, QDate::currentDate());
        RateBook::setRate(u"USD"_s, RateBook::previousWeekday(QDate::currentDate()), money("42.5"),
                          money("42.6"));
        menu->updateRatesPanel();
        QVERIFY(!cellText(g, 2, 0).contains(u"eski"_s));
        RateBook::removeRate(u"USD"_s, RateBook::previousWeekday(QDate::currentDate()));
        RateBook::setRate(u"USD"_s, RateBook::previousWeekday(QDate::currentDate()).addDays(-1),
                          money("42.5"), money("42.6"));
        menu->updateRatesPanel();
        QVERIFY(cellText(g, 2, 0).endsWith(u" (eski)"_s));

        // Double-clicks the centre of the first row's first cell in viewport coordinates, which
        // stacks the rates screen on the workspace.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                           g->visualItemRect(g->item(0, 0)).center());
        QVERIFY(qobject_cast<TfDovizKurlari *>(ws.topScreen()));
        // Rates changed there reach the panel when the screen closes.
        RateBook::setRate(u"EUR"_s, QDate::currentDate(), money("50"), money("51"));
        ws.topScreen()->btClose->click();
        // Closing returns to the main menu, and EUR's rate, stored while the screen was open,
        // shows without an explicit refresh.
        QCOMPARE(ws.topScreen(), static_cast<TaaKart *>(menu));
        QCOMPARE(cellText(g, 1, 1), u"50,0000\n51,0000"_s);
        // Enter on the panel opens it too.
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(qobject_cast<TfDovizKurlari *>(ws.topScreen()));
        ws.topScreen()->btClose->click();

        menu->btAraclar->click();
        auto *tools = qobject_cast<TfToolsMenu *>(ws.topScreen());
        QVERIFY(tools);
        // Button captions are gathered in findChildren order and must match this list exactly.
        QStringList captions;
        for (QPushButton *b : tools->body()->findChildren<QPushButton *>())
            captions << b->text();
        QCOMPARE(captions,
                 (QStringList{u"Online Döviz Kurları"_s, u"Excel'den aktarım"_s, u"Sistem Bilgisi"_s,
                              u"Döviz Kurları"_s, u"İşlem Ara"_s, u"Kayıt İzleme Yöneticisi"_s}));
        tools->btKurlar->click();
        QVERIFY(qobject_cast<TfDovizKurlari *>(ws.topScreen()));
        // From the rates screen to the bulletin and back.
        qobject_cast<TfDovizKurlari *>(ws.topScreen())->btOnline->click();
        QVERIFY(qobject_cast<TfOnlineKurlar *>(ws.topScreen()));
        // The rates screen's Online button stacked the bulletin screen on top, so two closes
        // return to the tools menu.
        ws.topScreen()->btClose->click();
        ws.topScreen()->btClose->click();
        tools->btDovizKur->click();
        QVERIFY(qobject_cast<TfOnlineKurlar *>(ws.topScreen()));
        ws.topScreen()->btClose->click();
        tools->btSistemBilgi->click();
        QVERIFY(qobject_cast<TfSistemBilgisi *>(ws.topScreen()));
        // GetFormList joins the stacked screens' captions with " / ", main menu first.
        QCOMPARE(ws.GetFormList(), u"Ana Menü / Araçlar Menüsü / Sistem Bilgisi"_s);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

    // With FetchAtStart on, a new main menu reads today's bulletin and keeps what the book has
    // not got for that day; a rate already kept stays.
    void fetchAtStart()
    {
        MessageRecorder rec;
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        serveFixture();
        // With FetchAtStart on and EUR already stored for the bulletin day, the new main menu
        // fetches in the background, so the checks poll until USD appears, for up to 15 seconds.
        setIni(u"Rates/FetchAtStart"_s, true);
        RateBook::setRate(u"EUR"_s, QDate(2026, 12, 11), money("49"), money("50"));
        registerToolCommands();
        TfMainMenu menu;
        QTRY_VERIFY_WITH_TIMEOUT(RateBook::rateOn(u"USD"_s, QDate(2026, 12, 11)).has_value(), 15000);
        // EUR keeps the book's 49, since a rate already stored stays. The status message reports
        // one currency stored.
        QCOMPARE(RateBook::rateOn(u"EUR"_s, QDate(2026, 12, 11))->alis, money("49"));
        QTRY_COMPARE(cellText(menu.grdDoviz, 2, 1), u"42,6870\n42,7639"_s);
        QTRY_VERIFY(
            rec.statuses.contains(u"Kur bülteni alındı (11.12.2026): 1 para biriminin kuru kaydedildi."_s));

        // Off (the default), nothing is read.
        setIni(u"Rates/FetchAtStart"_s, false);
        // With the setting off, a second menu makes no request within 200 ms.
        const qsizetype asked = m_server.requests().size();
        TfMainMenu quiet;
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), asked);
        QVERIFY(rec.errors.isEmpty());
    }

    void systemInfo_data()
    {
        addBackendColumn();
        addBackendRows("system");
    }
    void systemInfo()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        // The two-column grid is gathered into a map from label to value, so rows are looked up by
        // label, not position.
        TfSistemBilgisi screen;
        QHash<QString, QString> rows;
        for (int r = 0; r < screen.grdBilgi->rowCount(); ++r)
            rows.insert(cellText(screen.grdBilgi, r, 0), cellText(screen.grdBilgi, r, 1));
        QCOMPARE(rows.value(u"Program sürümü"_s), QString::fromUtf8(kVezaVersion));
        if (be.kind() == TestBackend::Firebird) {
            QCOMPARE(rows.value(u"Veritabanının yeri"_s), u"Bu bilgisayar, "_s + be.databasePath());
            QCOMPARE(rows.value(u"Bağlantı türü"_s), u"Firebird (gömülü, bu bilgisayarda)"_s);
            QVERIFY2(rows.value(u"Veritabanı motoru"_s).startsWith(u"Firebird 3."_s),
                     qPrintable(rows.value(u"Veritabanı motoru"_s)));
            QVERIFY(rows.value(u"Veritabanı motoru"_s).endsWith(u"şema sürümü 4 (güncel: 4)"_s));
            QVERIFY(rows.value(u"Veritabanı boyutu"_s).contains(u" bayt)"_s));
        } else {
            QCOMPARE(rows.value(u"Veritabanının yeri"_s),
                     u"Telefon/Tablet, 127.0.0.1:%1"_s.arg(be.phone()->sqlPort()));
            QVERIFY(rows.value(u"Veritabanı motoru"_s).contains(u"SQLite 3."_s));
            QVERIFY(rows.value(u"Veritabanı boyutu"_s).contains(u" bayt)"_s));
        }
        // The counts come from the untouched test book: four boxes, four currencies, three daily
        // rates, no postings.
        QCOMPARE(rows.value(u"Kartlar"_s), u"0 cari hesap, 4 kasa, 0 banka hesabı, 4 para birimi"_s);
        QCOMPARE(rows.value(u"İşlemler"_s), u"0"_s);
        QCOMPARE(rows.value(u"Hareketler"_s), u"0"_s);
        QCOMPARE(rows.value(u"Günlük kurlar"_s), u"3"_s);
        QCOMPARE(rows.value(u"Ayar dosyası"_s), settingsPath());
        QVERIFY(rows.value(u"Kayıt (log) dosyası"_s).startsWith(programFolder() + u"log/veza.log"_s));
        QVERIFY(rows.contains(u"Son yedek"_s));

        // Kopyala puts screen.text() on the clipboard: a title line, then rows as "label: value"
        // lines.
        screen.btKopyala->click();
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, screen.text());
        QVERIFY(copied.startsWith(u"VEZA - Sistem Bilgisi\n"_s));
        QVERIFY(copied.contains(u"Program sürümü: "_s + QString::fromUtf8(kVezaVersion) + u'\n'));
        QVERIFY(copied.contains(u"Son yedek: "_s));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }
};

VEZA_TEST_MAIN(TestRatesScreens)
#include "tst_rates_screens.moc"

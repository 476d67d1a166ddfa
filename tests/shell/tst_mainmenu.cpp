/*
 * Checks the main menu TfMainMenu docked in a TfWorkspace over a temporary book. It covers the
 * tile captions, the four side panels, and the MenuCommands registry through which tiles and
 * report buttons reach their screens. It also covers when the cash, rate and to-do panels read
 * their data. Data is changed straight through DMdb either before the menu is built or while it is
 * open, to show which path rereads it. The last test runs on a phone backend and counts the SQL
 * requests the panels make.
 */
#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TempDb.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemKaydi.h"
#include "rates/RateBook.h"

#include "accounts/KasaBarDelegate.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "data/Money.h"
#include "shell/MenuCommands.h"
#include "shell/ResultSetModel.h"
#include "shell/TfDbInfo.h"
#include "shell/TfWorkspace.h"
#include <QListWidget>

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMainMenu : public QObject
{
    Q_OBJECT

private slots:
    // The Turkish locale makes amounts read as 1.234,50, which the cash panel checks depend on.
    void initTestCase() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    // Commands registered by one test are cleared so they cannot fire in the next.
    void cleanup() { MenuCommands::clear(); }
    void tilesAndPanels();
    void commandsAndSubMenus();
    void cashPanelIsASnapshot();
    void exitClosesTheWindow();
    void cashPanelFollowsOnReturn();
    void todoListsLateDebtsAndOldRates();
    void cashPanelBars();
    void phonePanelsAskOncePerPanel();
};

void TestMainMenu::tilesAndPanels()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);
    QCOMPARE(m->caption(), u"Ana Menü"_s);
    const QList<QPair<QPushButton *, QString>> tiles{{m->btCari, u"Cari Hesap Borç/Alacak"_s},
                                                     {m->btKasa, u"Nakit  /  Döviz KrediKartı Kasası"_s},
                                                     {m->btBanka, u"Banka Hesapları"_s},
                                                     {m->btVarliklar, u"Varlıklar"_s},
                                                     {m->btRaporlar, u"Raporlar"_s},
                                                     {m->btAraclar, u"Araçlar"_s},
                                                     {m->btAyarlar, u"Ayarlar"_s},
                                                     {m->btCikis, u"Çıkış"_s}};
    for (const auto &[button, text] : tiles)
        QCOMPARE(button->text(), text);
    // No assets screen is registered: the tile cannot be pressed and says why.
    QVERIFY(!m->btVarliklar->isEnabled());
    QCOMPARE(m->btVarliklar->toolTip(), TfRaporlar::notInThisVersionText());
    QCOMPARE(m->pnlDoviz->title(), u"Döviz Kurları"_s);
    QCOMPARE(m->pnlYapilacaklar->title(), u"Yapılacaklar"_s);
    QCOMPARE(m->pnlKasa->title(), u"Kasa Durumu"_s);
    QCOMPARE(m->pnlHaber->title(), u"Haber Okuyucu"_s);
    QVERIFY(m->grdKasa->horizontalHeader()->isHidden());
    QCOMPARE(m->grdKasa->selectionBehavior(), QAbstractItemView::SelectRows);
    // The tester runs Qt's model consistency checks on kasaModel for as long as it lives and fails
    // the test on any breach.
    QAbstractItemModelTester tester(m->kasaModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // One row per cash box, in the order TL, USD, EUR, ALT; the columns are code, balance and
    // currency.
    QCOMPARE(m->kasaModel->rowCount(), 4);
    QCOMPARE(m->kasaModel->columnCount(), 3);
    // Escape does not close the main menu, while it does close screens docked above it.
    QVERIFY(!m->escapeCloses());
}

void TestMainMenu::commandsAndSubMenus()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);

    // Without a command a tile does nothing.
    for (QPushButton *b : {m->btCari, m->btKasa, m->btBanka, m->btVarliklar})
        b->click();
    // Only the main menu is docked, and the unregistered tiles raised no error.
    QCOMPARE(ws.frmlist().size(), 1);
    QVERIFY(rec.errors.isEmpty());

    // A registered command runs with the menu and may dock its screen.
    TaaKart *seenMenu = nullptr;
    // The key is built from the button's object name; the lambda receives the menu that fired and
    // docks a plain TaaKart whose caption joins the header path.
    MenuCommands::set(TfMainMenu::commandKey(u"btCari"_s), [&seenMenu](TaaKart *menu) {
        seenMenu = menu;
        auto *list = new TaaKart;
        list->setCaption(u"Cari Hesap Kartları"_s);
        dockScreen(list);
    });
    m->btCari->click();
    QCOMPARE(seenMenu, m);
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Cari Hesap Kartları"_s);
    ws.topScreen()->btClose->click();
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü"_s);

    // Reports: three columns, "Varlıklar" twice in the third; only registered buttons act.
    m->btRaporlar->click();
    auto *rap = qobject_cast<TfRaporlar *>(ws.topScreen());
    QVERIFY(rap);
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Raporlar"_s);
    QStringList texts;
    for (QPushButton *b : std::as_const(rap->buttons))
        texts << b->text();
    // Button order puts "Tahsilat / Ödeme Raporları" at index 2 and the cash and income entries at
    // 4 to 8; from index 9 on, "Varlıklar" appears twice.
    QCOMPARE(texts.size(), 18);
    QCOMPARE(texts.mid(4, 5), (QStringList{u"Kasa Defteri"_s, u"Kasa Durumları"_s, u"Kasa Listeleri"_s,
                                           u"Gelir / Gider"_s, u"Varlıklar"_s}));
    QCOMPARE(texts.mid(9).count(u"Varlıklar"_s), 2);
    QCOMPARE(texts.at(2), u"Tahsilat / Ödeme Raporları"_s);
    // Reports this version lacks keep their place, disabled, saying why.
    QStringList disabled;
    for (QPushButton *b : std::as_const(rap->buttons)) {
        // Enabled state and tooltip go together both ways: a disabled button carries exactly the
        // not-in-this-version text and an enabled one carries none.
        QCOMPARE(b->isEnabled(), b->toolTip().isEmpty());
        if (!b->isEnabled()) {
            QCOMPARE(b->toolTip(), TfRaporlar::notInThisVersionText());
            disabled << b->text();
        }
    }
    QCOMPARE(disabled,
             (QStringList{u"Özel Tanımlı Raporlar"_s, u"Gelir / Gider"_s, u"Varlıklar"_s, u"Stok Durumları"_s,
                          u"Fatura"_s, u"Varlıklar"_s, u"Varlıklar"_s, u"Gelir / Gider"_s, u"Atölye"_s}));
    // With nothing registered, no click docks a screen, so the reports screen stays on top.
    for (QPushButton *b : std::as_const(rap->buttons))
        b->click();
    QCOMPARE(ws.topScreen(), rap);
    int kasaDefteri = 0;
    // The command is registered after the screen is open and still runs, so the lookup happens at
    // click time.
    MenuCommands::set(TfRaporlar::commandKey(u"btKasaDefteri"_s),
                      [&kasaDefteri](TaaKart *) { ++kasaDefteri; });
    rap->btKasaDefteri->click();
    QCOMPARE(kasaDefteri, 1);
    // Escape closes the reports screen; QTRY waits for the event loop to put the main menu back on
    // top.
    QTest::keyClick(&ws, Qt::Key_Escape);
    QTRY_COMPARE(ws.topScreen(), static_cast<TaaKart *>(m));

    m->btAraclar->click();
    auto *tools = qobject_cast<TfToolsMenu *>(ws.topScreen());
    QVERIFY(tools);
    QCOMPARE(tools->caption(), u"Araçlar Menüsü"_s);
    QCOMPARE(tools->hdrLbl->text(), u"Araçlar"_s);
    QCOMPARE(tools->btExcel->text(), u"Excel'den aktarım"_s);
    tools->btClose->click();

    m->btAyarlar->click();
    auto *settings = qobject_cast<TfSettingsMenu *>(ws.topScreen());
    QVERIFY(settings);
    QCOMPARE(settings->hdrLbl->text(), u"Program Ayarları"_s);
    // Backup and currency dock nothing here, while the definitions button opens TfDbInfo with the
    // three-level path in the header.
    settings->btYedek->click();
    settings->btParaBirim->click();
    QCOMPARE(ws.topScreen(), settings);
    settings->btTanim->click();
    QVERIFY(qobject_cast<TfDbInfo *>(ws.topScreen()));
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Ayarlar Menüsü / Tanım Bilgileri Değiştir"_s);
    QVERIFY(rec.errors.isEmpty());
}

void TestMainMenu::cashPanelIsASnapshot()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    // Balances change before the workspace exists, so the menu reads them when it is built.
    DMdb().execute(u"update kaskart set bakiye=1234.5 where kaskod='USD'"_s);
    DMdb().execute(u"update kaskart set bakiye=-3 where kaskod='ALT'"_s);
    MessageRecorder rec;
    TfWorkspace ws;
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);
    auto cell = [m](int row, int col) { return m->kasaModel->index(row, col).data().toString(); };
    QCOMPARE(cell(1, 0), u"USD"_s);
    // 1234.5 in the Turkish locale: a dot for thousands, a comma for decimals, two places.
    QCOMPARE(cell(1, 1), u"1.234,50"_s);
    QCOMPARE(cell(1, 2), u"USD"_s);
    QCOMPARE(cell(3, 1), u"-3,00"_s);
    QCOMPARE(cell(0, 1), QString()); // zero shows empty
    QCOMPARE(m->kasaModel->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
             Qt::AlignRight);

    // A later change does not reach the panel until a new main menu is made.
    DMdb().execute(u"update kaskart set bakiye=10 where kaskod='USD'"_s);
    // The model still shows the value it read at build time.
    QCOMPARE(cell(1, 1), u"1.234,50"_s);
    // Closing the menu and pressing the local button again builds a new menu, and that one reads
    // 10 as "10,00".
    m->btClose->click();
    ws.btYerel->click();
    QVERIFY(ws.mainMenu());
    QCOMPARE(ws.mainMenu()->kasaModel->index(1, 1).data().toString(), u"10,00"_s);
}

void TestMainMenu::exitClosesTheWindow()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    ws.show();
    ws.btYerel->click();
    QPointer<TfMainMenu> m = ws.mainMenu();
    QVERIFY(m);
    m->btRaporlar->click();
    // Exit with a reports screen still open hides the window, empties the frame list and drops the
    // main menu; the QPointer turns null once the deferred deletion runs.
    m->btCikis->click();
    QVERIFY(!ws.isVisible());
    QVERIFY(ws.frmlist().isEmpty());
    QVERIFY(!ws.mainMenu());
    QTRY_VERIFY(m.isNull());
}

// Coming back to the main menu, and F5 on it, read the cash boxes again (another desk, or this
// one, may have posted); other panels join through reloaded().
void TestMainMenu::cashPanelFollowsOnReturn()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);
    int joined = 0;
    // Counts reloaded signals; the menu is also the context, so the connection ends with it.
    QObject::connect(m, &TaaKart::reloaded, m, [&joined] { ++joined; });
    auto cell = [m](int row, int col) { return m->kasaModel->index(row, col).data().toString(); };
    QCOMPARE(cell(1, 1), QString());
    DMdb().execute(u"update kaskart set bakiye=75 where kaskod='USD'"_s);
    m->btAyarlar->click();
    QVERIFY(ws.topScreen() != m);
    // Opening a screen over the menu neither rereads the panel nor emits reloaded.
    QCOMPARE(joined, 0);
    ws.topScreen()->btClose->click();
    QCOMPARE(ws.topScreen(), static_cast<TaaKart *>(m));
    QCOMPARE(cell(1, 1), u"75,00"_s);
    // Closing that screen rereads the box as "75,00" and emits reloaded once; F5 below does both
    // again.
    QCOMPARE(joined, 1);
    DMdb().execute(u"update kaskart set bakiye=80 where kaskod='USD'"_s);
    QTest::keyClick(m, Qt::Key_F5);
    QCOMPARE(cell(1, 1), u"80,00"_s);
    QCOMPARE(joined, 2);
    QVERIFY(rec.errors.isEmpty());
}

// "Yapılacaklar" names the accounts whose debts are over 30 days old and the rates older than
// the previous weekday; each row opens the screen that deals with it.
void TestMainMenu::todoListsLateDebtsAndOldRates()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TOdmCariKartlar cari;
    QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe"_s, {}, {}, u"TL"_s) > 0);
    QVERIFY(cari.KayitEkle(u"C2"_s, u"Öz Gıda"_s, {}, {}, u"TL"_s) > 0);
    const QDate today = QDate::currentDate();
    // Each account gets one debit of 100: C1's is 31 days old, past the 30-day limit, and C2's
    // only 5.
    for (const auto &[kod, days] : {std::pair{u"C1"_s, 31}, std::pair{u"C2"_s, 5}}) {
        IslemKaydi k;
        k.posting.IKod = IslemKodu::Borclandir;
        k.posting.ATutar = k.posting.ASonuc = Money::fromWhole(100);
        k.posting.ACarKod = kod;
        k.tarih = today.addDays(-days);
        k.saat = QTime(9, 0);
        QVERIFY(islemKaydet(k) > 0);
    }
    TfWorkspace ws;
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);
    QStringList texts, keys;
    for (int i = 0; i < m->lstYapilacaklar->count(); ++i) {
        texts << m->lstYapilacaklar->item(i)->text();
        keys << m->lstYapilacaklar->item(i)->data(Qt::UserRole).toString();
    }
    // Only C1's debt is late; the sample rates of a new book are from 2012.
    QVERIFY2(texts.contains(TfMainMenu::yapilacakBorcText(1)), qPrintable(texts.join(u'|')));
    // Each item's UserRole holds the command key of the screen that deals with it; the late-debt
    // row leads to the accounts report.
    QCOMPARE(keys.at(texts.indexOf(TfMainMenu::yapilacakBorcText(1))),
             TfRaporlar::commandKey(u"btCariHesaplar"_s));
    // Index of the first item starting "Döviz kurları", or texts.size() when none does, which the
    // next check rejects.
    const int rates = int(std::find_if(texts.begin(), texts.end(),
                                       [](const QString &t) { return t.startsWith(u"Döviz kurları"_s); }) -
                          texts.begin());
    QVERIFY(rates < texts.size());
    QVERIFY(texts.at(rates).contains(u"USD (07.11.2012)"_s));
    // The rates row opens the rates tool.
    QCOMPARE(keys.at(rates), TfToolsMenu::commandKey(u"btKurlar"_s));
    QVERIFY(rec.errors.isEmpty());
}

// "Kasa Durumu" draws behind each balance a bar for its share of the largest, valued in TL by
// today's rate; a box whose currency has no rate gets none, a box in debt a red one.
void TestMainMenu::cashPanelBars()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    const QDate today = QDate::currentDate();
    DMdb().execute(u"update kaskart set bakiye=1000 where kaskod='TL'"_s);
    DMdb().execute(u"update kaskart set bakiye=100 where kaskod='USD'"_s);
    DMdb().execute(u"update kaskart set bakiye=-10 where kaskod='EUR'"_s);
    DMdb().execute(u"update kaskart set bakiye=5 where kaskod='ALT'"_s);
    // Worked shares: USD 100 at 30 gives 3000 TL, the largest, so 1.0; TL 1000 gives 1000/3000;
    // EUR -10 at the second rate 35 gives -350/3000.
    RateBook::setRate(u"USD"_s, today, Money::fromWhole(30), Money::fromWhole(31));
    RateBook::setRate(u"EUR"_s, today, Money::fromWhole(34), Money::fromWhole(35));
    // Every ALT rate up to today is removed, so the ALT box has no value in TL and gets no share.
    for (const DailyRate &r : RateBook::ratesBetween(QDate(1900, 1, 1), today, u"ALT"_s))
        RateBook::removeRate(r.code, r.date);
    TfWorkspace ws;
    ws.btYerel->click();
    TfMainMenu *m = ws.mainMenu();
    QVERIFY(m);
    // The bar delegate draws only the balance column.
    QCOMPARE(m->grdKasa->itemDelegateForColumn(1), static_cast<QAbstractItemDelegate *>(m->kasaBar));
    const QList<std::optional<double>> shares = m->kasaBar->shares();
    QCOMPARE(shares.size(), 4); // TL, USD, EUR, ALT
    QVERIFY(shares.at(0) && qFuzzyCompare(*shares.at(0), 1000.0 / 3000.0));
    QVERIFY(shares.at(1) && qFuzzyCompare(*shares.at(1), 1.0));
    QVERIFY(shares.at(2) && qFuzzyCompare(*shares.at(2), -350.0 / 3000.0)); // selling rate for a debt
    QVERIFY(!shares.at(3));

    // On the screen the USD bar is about three times the TL one.
    m->grdKasa->resize(600, 200);
    m->grdKasa->clearSelection();
    const QImage img = m->grdKasa->grab().toImage();
    auto barWidth = [&](int row) {
        const QRect cell = m->grdKasa->visualRect(m->kasaModel->index(row, 1));
        // Sampled 4 pixels below the cell top, above the figure, and shifted by the viewport's
        // offset inside the grabbed view.
        const int y = cell.top() + 4 + m->grdKasa->viewport()->y(); // above the figure
        int n = 0;
        // Counts only pixels of exactly the positive bar colour along that row.
        for (int x = cell.left(); x <= cell.right(); ++x)
            n += img.pixel(x + m->grdKasa->viewport()->x(), y) == KasaBarDelegate::positiveColour().rgb() ? 1
                                                                                                          : 0;
        return n;
    };
    const int tl = barWidth(0), usd = barWidth(1);
    // The expected ratio is 3000/1000 = 3, with room from 2.5 to 3.5 for pixel rounding.
    QVERIFY2(tl > 0 && usd > 2.5 * tl && usd < 3.5 * tl, qPrintable(u"%1 %2"_s.arg(tl).arg(usd)));
    QCOMPARE(barWidth(3), 0);
    QVERIFY(rec.errors.isEmpty());
}

VEZA_TEST_MAIN(TestMainMenu)
// On a phone book the main menu asks the phone at most once per panel when it comes back (after
// every voucher) and on F5; a phone that went away is told once, not once per panel.
void TestMainMenu::phonePanelsAskOncePerPanel()
{
    // Skipped when no phone backend starts, or when it cannot count its requests.
    TestBackend be(TestBackend::Phone);
    if (!be.isReady())
        VEZA_SKIP(qPrintable(be.errorString()));
    if (!be.phone()->canInjectFaults())
        VEZA_SKIP_DECLARED("an outside phone server does not count its requests");
    MessageRecorder rec;
    DM().YPB = u"TL"_s;
    TfWorkspace ws;
    ws.showPageArea();
    // The menu is docked directly rather than through the local-book button.
    auto *m = new TfMainMenu;
    ws.Dock(m);
    QCOMPARE(m->kasaModel->rowCount(), 4); // TL, USD, EUR, ALT
    QCOMPARE(m->grdDoviz->rowCount(), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    // Upper bound: at most one request per panel.
    constexpr int kPanels = 3; // "Kasa Durumu", "Döviz Kurları", "Yapılacaklar"
    // Docks and closes a plain screen over the menu, then runs the deferred deletes, so the menu
    // is back on top and has reloaded before requests are counted.
    const auto backFromAScreen = [&] {
        auto *top = new TaaKart;
        ws.Dock(top);
        top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    int before = be.phone()->sqlRequests();
    // Building the menu already queried the phone.
    QVERIFY(before > 0);
    backFromAScreen();
    QCOMPARE(ws.topScreen(), m);
    const int onReturn = be.phone()->sqlRequests() - before;
    QVERIFY2(onReturn > 0 && onReturn <= kPanels, qPrintable(QString::number(onReturn)));
    before = be.phone()->sqlRequests();
    m->acReload()->trigger();
    const int onF5 = be.phone()->sqlRequests() - before;
    QVERIFY2(onF5 > 0 && onF5 <= kPanels, qPrintable(QString::number(onF5)));
    QCOMPARE(m->kasaModel->rowCount(), 4);
    QCOMPARE(m->grdDoviz->rowCount(), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

    // The phone goes away: one message, and the panels keep what they showed.
    QCOMPARE(be.phone()->stop(), 0);
    // With the phone gone, the return gives one error in total, not one per panel; F5 after
    // clearing gives one again, and the panels keep their 4 and 3 rows.
    backFromAScreen();
    QCOMPARE(rec.errors.size(), 1);
    rec.clear();
    m->acReload()->trigger();
    QCOMPARE(rec.errors.size(), 1);
    QCOMPARE(m->kasaModel->rowCount(), 4);
    QCOMPARE(m->grdDoviz->rowCount(), 3);
}

#include "tst_mainmenu.moc"

/*
 * Opens each screen of the program against a Firebird test book and checks that every visible,
 * enabled input field has a caption. accessScreens() is a table of rows; each row names a screen
 * and says how to open it inside an AccessDesk, which is a workspace with the main menu docked.
 * everyFieldHasACaption_data turns each row into a data row by its index. sweep walks a screen's
 * child widgets, counts the fields isInputField accepts and collects those hasCaption rejects;
 * sweepModal does the same for dialogs that run their own event loop. initTestCase must run first:
 * it readies the backend, registers the menu commands and adds the cards in accessBook that rows
 * open.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "accounts/AccountMenus.h"
#include "accounts/ActBanka.h"
#include "accounts/ActCari.h"
#include "accounts/ActKasa.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfKasaKart.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartlar.h"
#include "print/MakbuzReport.h"
#include "shell/ActGen.h"
#include "shell/MenuCommands.h"
#include "shell/TfLogin.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "tools/ReportDialogs.h"
#include "tools/TfExcelImport.h"
#include "tools/TfKasaRaporAK.h"
#include "tools/TfSmsSend.h"
#include "tools/ToolCommands.h"
#include "vouchers/VoucherOpener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A field a keyboard or screen-reader user lands on: the line edit inside a spin box or a combo
// box is part of its owner, which is looked at instead.
bool isInputField(const QWidget *w)
{
    // A line edit owned by a spin box or combo box is skipped here because its owner is matched
    // below, so such a control counts once, not twice.
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        const QWidget *owner = edit->parentWidget();
        return !qobject_cast<const QAbstractSpinBox *>(owner) && !qobject_cast<const QComboBox *>(owner);
    }
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// Captioned: a label (with text) has the field, or a composite below the screen holding it, as
// its buddy; or the field, having no caption on purpose, carries its own accessible name.
bool hasCaption(QWidget *field, const QWidget *screen)
{
    // An accessible name made only of whitespace does not count.
    if (!field->accessibleName().trimmed().isEmpty())
        return true;
    // The chain holds the field and each ancestor up to, but not including, screen. A label whose
    // buddy is a composite holding the field still captions it. If screen is not an ancestor, the
    // chain runs up to the top-level widget.
    QSet<const QWidget *> chain;
    for (const QWidget *w = field; w && w != screen; w = w->parentWidget())
        chain.insert(w);
    // Labels are looked for in the whole top-level window, not only under screen, so a label
    // elsewhere in the same window can caption the field.
    const auto labels = field->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() && chain.contains(label->buddy()) && !label->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

// Result of one sweep. An empty offenders list passes. When a row fails to open its screen, it
// returns a single parenthesised note in offenders with fields at 0.
struct Sweep
{
    QStringList offenders; // "caption / objectName / class"
    int fields = 0;
};

// A TaaKart is named by its caption, any other screen by its window title. That name starts each
// offender line.
Sweep sweep(QWidget *screen)
{
    Sweep s;
    const auto *kart = qobject_cast<const TaaKart *>(screen);
    const QString caption = kart ? kart->caption() : screen->windowTitle();
    const auto widgets = screen->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // isVisible is false while any ancestor is hidden, so a screen that was never shown, or a
        // tab page that is not current, yields no fields at all.
        if (!w->isVisible() || !w->isEnabled() || !isInputField(w))
            continue;
        ++s.fields;
        if (!hasCaption(w, screen))
            s.offenders << caption + u" / "_s + w->objectName() + u" / "_s +
                               QString::fromLatin1(w->metaObject()->className());
    }
    return s;
}

// Sweeps the modal window `run` opens from inside its own event loop, then closes it.
Sweep sweepModal(const std::function<void()> &run)
{
    // The timer starts before run() because run() blocks in the dialog's own event loop. Each 20
    // ms tick inside that loop checks for an active modal QDialog, sweeps it once, and then
    // reject() ends the loop so run() returns. A modal widget that is not a QDialog casts to null
    // and is ignored. If run() returns without any dialog having been seen, the result carries a
    // note instead.
    Sweep s;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal || seen)
            return;
        seen = true;
        poll.stop();
        s = sweep(modal);
        modal->reject();
    });
    poll.start();
    run();
    if (!seen)
        s.offenders << u"(no window opened)"_s;
    return s;
}

// The book every screen opens on: a card of each kind besides the seed cash boxes.
struct AccessBook
{
    // These ids stay 0 until initTestCase fills them, so rows must run after it.
    qint64 cari = 0, cariUsd = 0, kasa = 0, banka = 0;
} accessBook;

// What a row opens its screen in: the main window with the main menu docked.
struct AccessDesk
{
    // The book is held by reference, so it must outlive the desk; the global accessBook does.
    TfWorkspace ws;
    TfMainMenu *menu = nullptr;
    const AccessBook &book;
    explicit AccessDesk(const AccessBook &b) : book(b)
    {
        ws.showPageArea();
        menu = new TfMainMenu;
        ws.Dock(menu);
        ws.show();
    }
    // Runs a menu command and sweeps the screen it docked.
    Sweep command(const QString &key)
    {
        // Fails when the command does not run, or when the menu is still on top, meaning nothing
        // new was docked. Sweeping the menu in that case would hide a screen that did not open.
        if (!MenuCommands::run(key, menu) || ws.topScreen() == menu)
            return {{u"(no screen for "_s + key + u')'}, 0};
        return sweep(ws.topScreen());
    }
    Sweep top() { return sweep(ws.topScreen()); }
};

// Docks a fresh editor of the given card type and loads it with id -1 in Add mode, then sweeps
// whatever is on top.
template <class Editor> Sweep newCardEditor(AccessDesk &d)
{
    auto *e = new Editor;
    d.ws.Dock(e);
    e->doLoad(-1, ScreenMode::Add, {});
    return d.top();
}

// When newVoucher reports failure, the note names the operation code, so a failing row shows which
// voucher did not open.
Sweep newVoucherOf(AccessDesk &d, qint64 card, int code)
{
    if (!newVoucher(card, code, {}))
        return {{u"(voucher "_s + QString::number(code) + u" did not open)"_s}, 0};
    return d.top();
}

// Takes ownership, shows the window so its fields count as visible, and sweeps it. The window is
// destroyed when the function returns.
template <class Window> Sweep shownWindow(std::unique_ptr<Window> w)
{
    w->show();
    return sweep(w.get());
}

// A filled receipt for the preview rows. The counter side is also in TL, so karsiTutar equals
// tutar.
Makbuz sampleReceipt()
{
    Makbuz m;
    m.sahip = u"Deneme"_s;
    m.zaman = QDateTime::currentDateTime();
    m.islem = IslemKodu::CariTahsilat;
    m.hesapKod = u"C1"_s;
    m.hesapAdi = u"Ali Şahin"_s;
    m.pb = u"TL"_s;
    m.tutar = *Money::parseSql(u"10"_s);
    m.karsiHesap = u"Kasa TL"_s;
    m.karsiPb = u"TL"_s;
    m.karsiTutar = m.tutar;
    return m;
}

// hasFields makes a row also require at least one field. Without it, a screen that never showed
// would pass with zero fields and no offenders.
struct AccessScreen
{
    const char *name;
    bool hasFields; // whether the screen has any field at all (a menu may have none)
    std::function<Sweep(AccessDesk &)> open;
};

// Built once, on first call. A row's position in this list is the index that _data stores and the
// test looks up, so reordering only renames nothing but shifts indices consistently.
const QList<AccessScreen> &accessScreens()
{
    static const QList<AccessScreen> table{
        {"connection choice", true,
         [](AccessDesk &d) {
             d.ws.showChoice();
             return sweep(d.ws.choicePanel);
         }},
        {"main menu", false, [](AccessDesk &d) { return d.top(); }},
        {"main menu on another computer", true,
         [](AccessDesk &d) {
             // The server line shows only when the book is on another computer.
             const QString was = DM().gServerIP;
             // gServerIP is changed only while the new menu is built, which is when the server
             // line is decided. It is put back before the sweep, so later rows see the old value.
             DM().gServerIP = u"10.0.0.5"_s;
             d.ws.Dock(new TfMainMenu);
             DM().gServerIP = was;
             return d.top();
         }},
        {"reports menu", false,
         [](AccessDesk &d) {
             // top() sweeps whatever the button click leaves on top of the workspace.
             d.menu->findChild<QPushButton *>(u"btRaporlar"_s)->click();
             return d.top();
         }},
        {"tools menu", false,
         [](AccessDesk &d) {
             d.menu->findChild<QPushButton *>(u"btAraclar"_s)->click();
             return d.top();
         }},
        {"settings menu", false,
         [](AccessDesk &d) {
             d.menu->findChild<QPushButton *>(u"btAyarlar"_s)->click();
             return d.top();
         }},
        {"owner definition", true,
         [](AccessDesk &d) {
             // Opens the owner definition screen with an empty argument, then sweeps the top
             // screen.
             ActGen::DbInfoEdit({});
             return d.top();
         }},
        {"current accounts", true, [](AccessDesk &d) { return d.command(u"TfMainMenu::btCari"_s); }},
        {"cash boxes", true, [](AccessDesk &d) { return d.command(u"TfMainMenu::btKasa"_s); }},
        {"bank accounts", true, [](AccessDesk &d) { return d.command(u"TfMainMenu::btBanka"_s); }},
        {"current account card", true, [](AccessDesk &d) { return newCardEditor<TfCariKart>(d); }},
        {"cash box card", true, [](AccessDesk &d) { return newCardEditor<TfKasaKart>(d); }},
        {"bank account card", true, [](AccessDesk &d) { return newCardEditor<TfBankaKart>(d); }},
        {"current account statement", true,
         [](AccessDesk &d) {
             ActCari::Extre(d.book.cari, {});
             return d.top();
         }},
        {"cash book", true,
         [](AccessDesk &d) {
             ActKasa::Extre(d.book.kasa, {});
             return d.top();
         }},
        {"bank statement", true,
         [](AccessDesk &d) {
             ActBanka::Extre(d.book.banka, {});
             return d.top();
         }},
        {"currencies", true,
         [](AccessDesk &d) { return d.command(TfSettingsMenu::commandKey(u"btParaBirim"_s)); }},
        {"backup", true, [](AccessDesk &d) { return d.command(TfSettingsMenu::commandKey(u"btYedek"_s)); }},
        {"online rates", true,
         [](AccessDesk &d) {
             // The date field takes input once a dated bulletin is chosen.
             if (!MenuCommands::run(TfToolsMenu::commandKey(u"btDovizKur"_s), d.menu))
                 return Sweep{{u"(no screen)"_s}, 0};
             // Before this click the date field is disabled, and sweep skips disabled widgets, so
             // the field would go unchecked.
             d.ws.topScreen()->findChild<QRadioButton *>(u"rbTarih"_s)->click();
             return d.top();
         }},
        {"book rates", true, [](AccessDesk &d) { return d.command(TfToolsMenu::commandKey(u"btKurlar"_s)); }},
        {"system information", false,
         [](AccessDesk &d) { return d.command(TfToolsMenu::commandKey(u"btSistemBilgi"_s)); }},
        {"operation search", true,
         [](AccessDesk &d) { return d.command(TfToolsMenu::commandKey(u"btIslemAra"_s)); }},
        {"spreadsheet import", true,
         [](AccessDesk &d) {
             // The import screen opens as a modal dialog, so it is swept from inside its loop.
             return sweepModal([&d] { MenuCommands::run(TfToolsMenu::commandKey(u"btExcel"_s), d.menu); });
         }},
        {"log window", true, [](AccessDesk &) { return shownWindow(std::make_unique<TfLogWindow>()); }},
        {"cash book report", true,
         [](AccessDesk &d) {
             // Its fields are on the conditions page.
             if (!MenuCommands::run(TfRaporlar::commandKey(u"btKasaDefteri"_s), d.menu))
                 return Sweep{{u"(no screen)"_s}, 0};
             // Index 1 is the conditions page. The pages that are not current are hidden, so their
             // fields would not be found.
             d.ws.topScreen()->findChild<QTabWidget *>(u"pcMain"_s)->setCurrentIndex(1);
             return d.top();
         }},
        {"cash book report options", true,
         [](AccessDesk &) { return shownWindow(std::make_unique<TfKasaRaporAK>()); }},
        {"report: statements", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btCariExtre"_s)); }},
        {"report: account list", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btCariListe"_s)); }},
        {"report: collections and payments", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btTahsilatOdeme"_s)); }},
        {"report: cash positions", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btKasaDurum"_s)); }},
        {"report: cash lists", false,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btKasaListe"_s)); }},
        {"report: overall position", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btGenelDurum"_s)); }},
        {"report: ageing", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btCariHesaplar"_s)); }},
        {"report: bank accounts", true,
         [](AccessDesk &d) { return d.command(TfRaporlar::commandKey(u"btBankaHesap"_s)); }},
        {"voucher: collection", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cari, IslemKodu::CariTahsilat); }},
        {"voucher: collection in another currency", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cariUsd, IslemKodu::CariTahsilat); }},
        {"voucher: collection between two other currencies", true,
         [](AccessDesk &d) {
             // Every row of the conversion panel shows: the account in USD, the cash box in EUR.
             if (Sweep opened = newVoucherOf(d, d.book.cariUsd, IslemKodu::CariTahsilat);
                 !opened.offenders.isEmpty())
                 return opened;
             // Choosing EUR for the cash box makes both sides foreign currencies, with the account
             // in USD. Every row of the conversion panel then shows and is swept. If no EUR entry
             // exists, findText gives -1 and the row fails with a note.
             auto *khk = d.ws.topScreen()->findChild<QComboBox *>(u"edKhk"_s);
             const int eur = khk->findText(u"EUR"_s);
             if (eur < 0)
                 return Sweep{{u"(no EUR cash box)"_s}, 0};
             khk->setCurrentIndex(eur);
             return d.top();
         }},
        {"voucher: payment", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cari, IslemKodu::CariOdeme); }},
        {"voucher: debit", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cari, IslemKodu::Borclandir); }},
        {"voucher: credit", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cari, IslemKodu::Alacaklandir); }},
        {"voucher: account transfer", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.cari, IslemKodu::CariVirman); }},
        {"voucher: cash in", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.kasa, IslemKodu::KasaTahsilat); }},
        {"voucher: cash out", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.kasa, IslemKodu::KasaOdeme); }},
        {"voucher: cash exchange", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.kasa, IslemKodu::KasaDegisim); }},
        {"voucher: bank deposit", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.banka, IslemKodu::BankaYatan); }},
        {"voucher: bank withdrawal", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.banka, IslemKodu::BankaCekilen); }},
        {"voucher: bank transfer", true,
         [](AccessDesk &d) { return newVoucherOf(d, d.book.banka, IslemKodu::BankaVirman); }},
        {"receipt preview", true,
         [](AccessDesk &d) {
             // Both preview rows open modally, so they go through sweepModal.
             return sweepModal([&d] { ReportDialogs::previewReceipt(MakbuzReport(sampleReceipt()), &d.ws); });
         }},
        {"report preview", true,
         [](AccessDesk &d) {
             return sweepModal([&d] { ReportDialogs::preview(MakbuzReport(sampleReceipt()), &d.ws); });
         }},
        {"password", true, [](AccessDesk &) { return shownWindow(std::make_unique<TfLogin>(nullptr)); }},
        {"sms", true,
         [](AccessDesk &d) { return sweepModal([&d] { TfSmsSend::open(u"0555"_s, u"Deneme"_s, &d.ws); }); }},
        {"error details", true,
         [](AccessDesk &) {
             return shownWindow(std::make_unique<TfErrorDetails>(u"Hata"_s, QStringList{u"satır"_s}));
         }},
    };
    return table;
}

} // namespace

// One data-driven test: each row opens one screen on a fresh desk and fails on uncaptioned fields,
// on no fields where some are expected, or on errors gathered by m_rec.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFieldHasACaption_data();
    void everyFieldHasACaption();

private:
    MessageRecorder m_rec;
    std::unique_ptr<TestBackend> m_backend;
};

void TestAccessibility::initTestCase()
{
    // The whole test is skipped, with the backend's reason, when no Firebird book can be readied.
    m_backend = std::make_unique<TestBackend>(TestBackend::Firebird);
    if (!m_backend->isReady())
        VEZA_SKIP(qPrintable(m_backend->errorString()));
    DM().YPB = u"TL"_s;
    registerAccountMenuCommands();
    registerToolCommands();
    // Start-up work that would reach the network or write a backup is no part of a screen.
    TfMainMenu::setOpenedHook({});
    TfWorkspace::setClosingStep({});

    TOdmCariKartlar cari;
    // Adds account C1 in TL, account C2 in USD and bank account B1 in TL. The cash box is not
    // created: it is the seed box with code TL.
    accessBook.cari = cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s);
    accessBook.cariUsd = cari.KayitEkle(u"C2"_s, u"Veli Ltd"_s, {}, {}, u"USD"_s);
    TOdmBankaKartlar banka;
    accessBook.banka = banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR1"_s);
    TOdmKasaKartlar kasa;
    // If the seed TL cash box is missing, initTestCase fails here and kasa stays 0.
    QVERIFY(kasa.GetByKod(u"TL"_s));
    accessBook.kasa = kasa.Id();
}

void TestAccessibility::cleanupTestCase()
{
    // Registered commands are cleared before the backend goes away.
    MenuCommands::clear();
    m_backend.reset();
}

void TestAccessibility::everyFieldHasACaption_data()
{
    // The column holds an index into accessScreens(), and each row is named after its screen.
    QTest::addColumn<int>("screen");
    for (int i = 0; i < accessScreens().size(); ++i)
        QTest::newRow(accessScreens()[i].name) << i;
}

void TestAccessibility::everyFieldHasACaption()
{
    QFETCH(int, screen);
    const AccessScreen &row = accessScreens()[screen];
    // Errors are cleared so each row is judged only on what it caused itself.
    m_rec.errors.clear();
    // A new desk per row keeps screens docked by one row from being swept in the next. It is
    // destroyed when the function ends.
    AccessDesk desk(accessBook);
    const Sweep s = row.open(desk);
    QVERIFY2(s.offenders.isEmpty(), qPrintable(u"fields without a caption:\n"_s + s.offenders.join(u'\n')));
    if (row.hasFields)
        QVERIFY2(s.fields > 0, "no field was found: the screen did not show");
    QVERIFY2(m_rec.errors.isEmpty(), qPrintable(m_rec.errors.join(u'\n')));
}

VEZA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

/*
 * Qt Test cases for the cari, kasa and banka card list screens. Each slot builds a fresh Desk and
 * seeds cards, and sometimes movements, through the support helpers. It then docks a list and
 * drives it through its actions, buttons, keys and mouse. The checks read the grid model, the
 * footer, the message recorder's questions and errors, the log counter and the screen stack.
 * Data-driven slots pair a _data function with QFETCH columns, so each newRow is a separate run on
 * a fresh desk. Where an editor closes, deferred deletes are flushed first, so the list is the top
 * screen again before it is checked.
 */
#include "AccountsTestSupport.h"
#include "TestMain.h"
#include "accounts/AccountMenus.h"
#include "accounts/GridFooter.h"
#include "accounts/Hatirlatma.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfBankaKartlar.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKartlar.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "codes/IslemKodlari.h"
#include "shell/MenuCommands.h"
#include "vouchers/TfFis.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Collects one column's display text for every model row, in model order, so a comparison sees the
// order the grid shows after a search or sort. An empty model gives an empty list.
QStringList codes(TfKartListesi *list, int column)
{
    QStringList out;
    for (int r = 0; r < list->gridModel->rowCount(); ++r)
        out << list->gridModel->index(r, column).data().toString();
    return out;
}

// Reads the given column on the grid's current row. With no current index, row() is -1, the model
// index is invalid and the result is an empty string.
QString focusedCode(TfKartListesi *list, int column)
{
    return list->gridModel->index(list->grid->currentIndex().row(), column).data().toString();
}

} // namespace

// Each private slot is one test case; a slot with a matching _data slot runs once per data row.
class TestLists : public QObject
{
    Q_OBJECT

private slots:
    void headingsAndOrder();
    void searchTurkish_data();
    void searchTurkish();
    void callbackKeepsSearchAndSelection();
    void deleteRule_data();
    void deleteRule();
    void movedWhileAskedIsNotDeleted_data();
    void movedWhileAskedIsNotDeleted();
    void emptyListUsesIdZero();
    void balanceReminder();
    void cashAndBankMenuItems_data();
    void cashAndBankMenuItems();
    void settingsButtonOpensSettings();
    void mainMenuTilesOpenLists();
    void searchByCodeOrName_data();
    void searchByCodeOrName();
    void headingSorts();
    void enterAndDoubleClickOpenTheCard();
    void reloadKeepsSelectionAndScroll();
    void anotherDesksCardsAppear();
};

// One kasa card is added with order number 1 next to the boxes the desk already holds. The test
// then checks the list's caption, headings, order, footer, read-only grid and its statement and
// voucher actions.
void TestLists::headingsAndOrder()
{
    Desk d;
    QVERIFY(d.ready());
    TOdmKasaKartlar k;
    k.KayitEkle(u"AAA"_s, u"Yeni kasa"_s, u"TL"_s, u"1"_s);
    auto *list = new TfKasaKartlar;
    d.ws->Dock(list);
    QCOMPARE(list->caption(), u"Kasa Hesapları"_s);
    QStringList headings;
    for (int c = 0; c < list->gridModel->columnCount(); ++c)
        headings << list->gridModel->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{u"SIRA"_s, u"KASAKODU"_s, u"ADI"_s, u"BAKIYE"_s, u"P.B."_s}));
    // The seed boxes keep their order numbers; the new one with order 1 comes among them by
    // number, then by code.
    const QStringList c = codes(list, 1);
    // Five rows: the box added here plus the four the desk already holds.
    QCOMPARE(c.size(), 5);
    QCOMPARE(list->grid->currentIndex().row(), 0);
    // The footer's second cell carries the row count as text.
    QCOMPARE(list->footer->text(1), u"5"_s);
    QVERIFY(list->grid->verticalHeader()->isVisible());
    QCOMPARE(list->grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Unlike the cari list, whose box shows "Aranacak Kelime", the kasa list's search box has no
    // placeholder.
    QVERIFY(list->edFind->placeholderText().isEmpty());
    QCOMPARE(list->acExtre->text(), u"Kasa Defteri"_s);
    QStringList right;
    for (QAction *a : list->voucherActions)
        right << a->text();
    QCOMPARE(right, (QStringList{u"Tahsilat"_s, u"Ödeme"_s, u"Aktarım"_s}));
}

void TestLists::searchTurkish_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("lower ş finds Ş") << u"şahin"_s << QStringList{u"C1"_s};
    QTest::newRow("upper IŞI finds ışı") << u"IŞIK"_s << QStringList{u"C2"_s};
    QTest::newRow("dotted İ finds i") << u"DEMİR"_s << QStringList{u"C3"_s};
    QTest::newRow("no match empties") << u"xyz"_s << QStringList{};
    QTest::newRow("empty lists all") << QString() << QStringList{u"C1"_s, u"C2"_s, u"C3"_s};
}

void TestLists::searchTurkish()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Çiğdem Şahin"_s);
    addCari(u"C2"_s, u"Ali ışık"_s);
    addCari(u"C3"_s, u"Veli Demir"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QCOMPARE(list->edFind->placeholderText(), u"Aranacak Kelime"_s);
    // The three-row check right after typing proves that only the button starts a search.
    typeInto(list->edFind, text);
    // Typing alone does not search.
    QCOMPARE(list->gridModel->rowCount(), 3);
    // The button is found by its object name, so renaming btFind breaks this lookup.
    list->findChild<QPushButton *>(u"btFind"_s)->click();
    QCOMPARE(codes(list, 0), expected);
    // The footer's first cell shows the number of rows found.
    QCOMPARE(list->footer->text(0), QString::number(expected.size()));
    // selectedId is 0 exactly when the search found nothing.
    QCOMPARE(list->selectedId() == 0, expected.isEmpty());
}

// A filtered list with C3 selected is edited through acEdit. Saving must call the list back once
// and keep the search text, the filter and the selection, while showing the new name.
void TestLists::callbackKeepsSearchAndSelection()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Ayşe Kara"_s);
    addCari(u"C2"_s, u"Mehmet Ak"_s);
    const qint64 c3 = addCari(u"C3"_s, u"Ayten Kaya"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    list->edFind->setText(u"ay"_s);
    list->acFind->trigger();
    QCOMPARE(codes(list, 0), (QStringList{u"C1"_s, u"C3"_s}));
    QVERIFY(list->locate(c3));

    // Another screen changes the card and calls the list back.
    list->acEdit->trigger();
    auto *editor = d.top<TfCariKart>();
    QVERIFY(editor);
    QCOMPARE(editor->FId, c3);
    editor->edAdi->setText(u"Ayten Kayalı"_s);
    editor->acSaveExecute();
    // Flushing DeferredDelete destroys the closed editor, so the list is the top screen before the
    // checks run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.ws->topScreen(), list);
    // Exactly one log line means the save reloaded the list once, not zero or twice.
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 1);
    QCOMPARE(list->edFind->text(), u"ay"_s);
    QCOMPARE(codes(list, 0), (QStringList{u"C1"_s, u"C3"_s}));
    QCOMPARE(list->selectedId(), c3);
    // In the filtered model (C1, C3), row 1 is C3, and column 1 now holds its saved name.
    QCOMPARE(list->gridModel->index(1, 1).data().toString(), u"Ayten Kayalı"_s);
}

// A card with a movement is refused without a question or a reload. A card without one is asked
// about and reloaded once, whether the answer is yes or no.
void TestLists::deleteRule_data()
{
    QTest::addColumn<bool>("movements");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("with movements refused") << true << true << false << false << 0;
    QTest::newRow("answered yes") << false << true << true << true << 1;
    QTest::newRow("answered no still refreshes") << false << false << true << false << 1;
}

void TestLists::deleteRule()
{
    QFETCH(bool, movements);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    QFETCH(int, refreshes);
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Birinci"_s);
    const qint64 id = addCari(u"C2"_s, u"İkinci"_s);
    // A debit of 10 with credit 0 gives C2 a movement, which is what makes it undeletable.
    if (movements)
        addCariHrk(u"C2"_s, u"2013-01-05 10:00:00"_s, "10", "0", u"borç"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QVERIFY(list->locate(id));
    // The recorder hands out queued answers to questions in order, so one answer is queued per
    // expected question.
    d.rec.answers.push_back(answer);
    list->acDelete->trigger();

    // An error appears only in the refused case, and then no question is asked.
    QCOMPARE(d.rec.errors, movements ? QStringList{u"İşlem yapılan hesap silinemez"_s} : QStringList{});
    QCOMPARE(d.rec.questions,
             asked ? QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s} : QStringList{});
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), refreshes);
    TOdmCariKartlar m;
    // GetById succeeds while the card still exists, so it must fail exactly when the card was
    // deleted.
    QCOMPARE(m.GetById(id), !deleted);
    QCOMPARE(list->gridModel->rowCount(), deleted ? 1 : 2);
    // After a deletion the focus goes back to the first row.
    QCOMPARE(focusedCode(list, 0), deleted ? u"C1"_s : u"C2"_s);
}

// The question takes as long as the user: an operation posted meanwhile (at another desk)
// makes the account one that cannot be deleted.
void TestLists::movedWhileAskedIsNotDeleted_data()
{
    // The backend kind is stored as an int and cast back to TestBackend::Kind in the test.
    QTest::addColumn<int>("kind");
    QTest::newRow("database") << int(TestBackend::Firebird);
    QTest::newRow("phone") << int(TestBackend::Phone);
}

void TestLists::movedWhileAskedIsNotDeleted()
{
    QFETCH(int, kind);
    Desk d{TestBackend::Kind(kind)};
    // A backend that cannot start skips the row instead of failing it.
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Birinci"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QVERIFY(list->locate(id));
    // The override writes a movement for C1 before answering yes, as another desk could while the
    // question is open. The delete must therefore check for movements again after the answer.
    struct PostsWhileAsked : MessageRecorder
    {
        bool askYesNo(const QString &message) override
        {
            addCariHrk(u"C1"_s, u"2024-03-01 10:00:00"_s, "10", "0", u"borç"_s);
            questions << message;
            return true;
        }
    } rec;
    list->acDelete->trigger();
    QCOMPARE(rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
    // The error after the question shows the movement check runs again once the user has said yes.
    QCOMPARE(rec.errors, QStringList{u"İşlem yapılan hesap silinemez"_s});
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    // The card is kept and stays listed.
    QCOMPARE(list->gridModel->rowCount(), 1);
}

// A banka list with no cards reports selectedId 0. Select then opens an editor in add mode with
// FId 0 and no save button.
void TestLists::emptyListUsesIdZero()
{
    Desk d;
    QVERIFY(d.ready());
    auto *list = new TfBankaKartlar;
    d.ws->Dock(list);
    QCOMPARE(list->gridModel->rowCount(), 0);
    QCOMPARE(list->selectedId(), 0);

    list->acSelect->trigger();
    auto *editor = d.top<TfBankaKart>();
    QVERIFY(editor);
    QCOMPARE(editor->FId, 0);
    QCOMPARE(editor->caption(), u"Banka Hesabı Ekle"_s);
    QVERIFY(editor->btSave->isHidden());
    // Back to the list before trying Delete.
    d.back();

    // Delete on an empty list finds no card, asks, deletes nothing and reloads.
    d.rec.answers.push_back(true);
    list->acDelete->trigger();
    QCOMPARE(d.rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
    // The delete still reloads the list once, even though no card was found.
    QCOMPARE(d.logCount(u"banka kartlar callback executed"_s), 1);
    QVERIFY(d.rec.errors.isEmpty());
}

// The SMS action hands the focused card's phone and a balance text to the hook installed with
// setPencere. The amount uses a decimal comma and the card's own currency. A card without
// movements reports 0,00 in its currency, here USD.
void TestLists::balanceReminder()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Borçlu"_s, u"05321112233"_s);
    addCari(u"C2"_s, u"Sıfır"_s, u"05554443322"_s, u"USD"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "1234.5", "0", u"borç"_s);
    QString phone, text;
    // The hook captures locals by reference, so it is reset at the end before phone and text go
    // out of scope.
    Hatirlatma::setPencere([&](const QString &t, const QString &m) {
        phone = t;
        text = m;
    });
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    list->acSms->trigger();
    QCOMPARE(phone, u"05321112233"_s);
    QCOMPARE(text, u"Sayın mükellefimiz muhasebe ödemelerinizin toplamı 1234,50 TL dir."_s);
    // Moves the focus to the second row, C2, which has no movements.
    list->grid->setCurrentIndex(list->gridModel->index(1, 0));
    list->acSms->trigger();
    QCOMPARE(phone, u"05554443322"_s);
    QCOMPARE(text, u"Sayın mükellefimiz muhasebe ödemelerinizin toplamı 0,00 USD dir."_s);
    Hatirlatma::setPencere({});
    // The reminder does not reload the list.
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 0);
}

void TestLists::cashAndBankMenuItems_data()
{
    QTest::addColumn<bool>("bank");
    QTest::addColumn<QList<int>>("codes"); // per item from "Tahsilat" on; 0: not offered here
    // The kasa list offers only the first two items, Tahsilat and Ödeme. The banka list offers
    // only the fifth, Virman.
    QTest::newRow("cash") << false
                          << QList<int>{IslemKodu::KasaTahsilat, IslemKodu::KasaOdeme, 0, 0, 0, 0, 0};
    QTest::newRow("bank") << true << QList<int>{0, 0, 0, 0, IslemKodu::BankaVirman, 0, 0};
}

// The operations the cash and bank menus name run as the list's buttons of that name do; the
// others are disabled and say which operations the list has.
void TestLists::cashAndBankMenuItems()
{
    QFETCH(bool, bank);
    QFETCH(QList<int>, codes);
    Desk d;
    QVERIFY(d.ready());
    TfKartListesi *list = nullptr;
    if (bank) {
        TOdmBankaKartlar b;
        // KayitEkle returns the new card's id, so a value of 0 or less means the insert failed.
        QVERIFY(b.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR01"_s) > 0);
        list = new TfBankaKartlar;
    } else {
        list = new TfKasaKartlar;
    }
    d.ws->Dock(list);
    // The card code is in column 0 on the banka list and in column 1 on the kasa list, after SIRA.
    const QString card = focusedCode(list, bank ? 0 : 1);
    const QList<QAction *> items = list->gridMenu->actions();
    QStringList captions;
    for (QAction *a : items)
        captions << (a->isSeparator() ? u"-"_s : a->text());
    const QString book = bank ? u"Hesap Extresi"_s : u"Kasa Defteri"_s;
    QCOMPARE(captions, (QStringList{u"İncele"_s, u"Ekle"_s, u"Değiştir"_s, u"Sil"_s, u"-"_s, book,
                                    u"Tahsilat"_s, u"Ödeme"_s, u"Borçlandır"_s, u"Alacaklandır"_s,
                                    u"Virman"_s, u"Gönderilen Havale"_s, u"Gelen Havale"_s}));
    QVERIFY(list->gridMenu->toolTipsVisible());
    QStringList buttons;
    for (QAction *a : std::as_const(list->voucherActions))
        buttons << a->text();
    for (int i = 0; i < codes.size(); ++i) {
        // Index 6 skips the four card items, the separator and the statement item.
        QAction *item = items.at(6 + i);
        const int code = codes.at(i);
        QCOMPARE(item->isEnabled(), code != 0);
        if (code == 0) {
            // A disabled item's tooltip names the list's own voucher buttons, joined by ", ".
            // Triggering it opens nothing, so the stack stays at 1.
            QVERIFY2(item->toolTip().contains(buttons.join(u", "_s)), qPrintable(item->toolTip()));
            item->trigger();
            QCOMPARE(d.stackSize(), 1);
            continue;
        }
        // An enabled item opens a voucher whose operation code is the row's code and whose account
        // field holds the focused card.
        item->trigger();
        auto *fis = d.top<TfFis>();
        QVERIFY2(fis, qPrintable(item->text() + u": "_s + d.rec.errors.join(u'|')));
        QCOMPARE(fis->FIkod, code);
        QCOMPARE(fis->edCarKod->text(), card);
        d.back();
        QCOMPARE(d.ws->topScreen(), list);
    }
    QVERIFY(d.rec.errors.isEmpty());
    // The statement item runs its command.
    items.at(5)->trigger();
    QCOMPARE(d.stackSize(), 2);
    QCOMPARE(d.ws->topScreen()->caption(), bank ? u"Banka Hesap Hareketleri"_s : u"Kasa Defteri"_s);
}

// "Ayarlar" beside the search opens the settings menu, as the main menu's tile does.
void TestLists::settingsButtonOpensSettings()
{
    // Each list is docked alone. The first back closes the settings menu and the second closes the
    // list, so the next list starts on an empty stack.
    Desk d;
    QVERIFY(d.ready());
    for (TfKartListesi *list :
         std::initializer_list<TfKartListesi *>{new TfCariKartlar, new TfKasaKartlar, new TfBankaKartlar}) {
        d.ws->Dock(list);
        QVERIFY(list->btAyarlar->isEnabled());
        list->btAyarlar->click();
        QVERIFY(d.top<TfSettingsMenu>());
        QCOMPARE(d.stackSize(), 2);
        d.back();
        QCOMPARE(d.ws->topScreen(), list);
        d.back();
    }
    QVERIFY(d.rec.errors.isEmpty());
}

void TestLists::mainMenuTilesOpenLists()
{
    Desk d;
    QVERIFY(d.ready());
    // The main menu tiles open their lists through registered commands. MenuCommands::clear at the
    // end removes what was registered here.
    registerAccountMenuCommands();
    auto *menu = new TfMainMenu;
    d.ws->Dock(menu);
    const std::pair<QPushButton *, QString> tiles[] = {{menu->btCari, u"Cari Hesaplar"_s},
                                                       {menu->btKasa, u"Kasa Hesapları"_s},
                                                       {menu->btBanka, u"Banka Hesapları"_s}};
    for (const auto &[tile, caption] : tiles) {
        tile->click();
        QCOMPARE(d.stackSize(), 2);
        QCOMPARE(d.ws->topScreen()->caption(), caption);
        // Whatever the tile opens must be a TfKartListesi, not just a screen with the right
        // caption.
        QVERIFY(qobject_cast<TfKartListesi *>(d.ws->topScreen()));
        d.back();
        QCOMPARE(d.ws->topScreen(), menu);
    }
    // No assets screen yet: the tile cannot be pressed and says why.
    QVERIFY(!menu->btVarliklar->isEnabled());
    QCOMPARE(menu->btVarliklar->toolTip(), TfRaporlar::notInThisVersionText());
    MenuCommands::clear();
}

void TestLists::searchByCodeOrName_data()
{
    // One row per backend for each tag. The test picks its search text from the tag, so the tags
    // must keep the "by code" prefix.
    addBackendColumn();
    addBackendRows("by code, other case");
    addBackendRows("by name part");
}

// The search box finds a card by its code or its name, whatever the case.
void TestLists::searchByCodeOrName()
{
    QFETCH(int, backend);
    Desk d{TestBackend::Kind(backend)};
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    addCari(u"AB12"_s, u"Deniz Gıda"_s);
    addCari(u"XY7"_s, u"Marmara Tekstil"_s);
    addCari(u"MA3"_s, u"Ege Yapı"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    const bool byCode = QString::fromLatin1(QTest::currentDataTag()).startsWith(u"by code"_s);
    // "ab1" in lower case must find the code AB12, and "marmara" the name "Marmara Tekstil".
    list->edFind->setText(byCode ? u"ab1"_s : u"marmara"_s);
    list->acFind->trigger();
    QCOMPARE(codes(list, 0), QStringList{byCode ? u"AB12"_s : u"XY7"_s});
    // "ma" is in one code and one name.
    list->edFind->setText(u"ma"_s);
    list->acFind->trigger();
    // XY7 was added before MA3, yet MA3 is expected first.
    QCOMPARE(codes(list, 0), (QStringList{u"MA3"_s, u"XY7"_s}));
    QVERIFY(d.rec.errors.isEmpty());
}

// A heading click sorts: money by value, text in Turkish order; the selected card stays selected.
void TestLists::headingSorts()
{
    Desk d;
    QVERIFY(d.ready());
    // Six names with Turkish initials, each given a debit equal to its balance. "-5" makes a
    // negative balance and "0" a zero one.
    const QStringList names{u"İnci"_s, u"Cem"_s, u"Irmak"_s, u"Çetin"_s, u"Hasan"_s, u"Deniz"_s};
    const char *balances[] = {"100", "-5", "20", "9.5", "0", "1000"};
    for (int i = 0; i < names.size(); ++i) {
        const QString kod = u"K%1"_s.arg(i);
        addCari(kod, names.at(i));
        addCariHrk(kod, u"2024-01-02 10:00:00"_s, balances[i], "0", u"x"_s);
    }
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QCOMPARE(codes(list, 0), (QStringList{u"K0"_s, u"K1"_s, u"K2"_s, u"K3"_s, u"K4"_s, u"K5"_s}));
    // K9 is written after the list loaded, so locate cannot find it until a reload. K9 has no
    // movement.
    QVERIFY(list->locate(addCari(u"K9"_s, u"Zeki"_s)) == false); // not listed before a reload
    // An empty search reloads all seven cards.
    list->acFind->trigger();
    // Looks up K3's id by its code, giving 0 if it is missing, and selects it.
    QVERIFY(list->locate([&] {
        TOdmCariKartlar m;
        return m.GetByKod(u"K3"_s) ? m.Id() : qint64(0);
    }()));
    QHeaderView *header = list->grid->horizontalHeader();
    // A click 5 px inside a section's left edge, half way down, lands on that column's heading.
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeading(1); // "CARİ HESAP ADI"
    QCOMPARE(codes(list, 1),
             (QStringList{u"Cem"_s, u"Çetin"_s, u"Deniz"_s, u"Hasan"_s, u"Irmak"_s, u"İnci"_s, u"Zeki"_s}));
    QCOMPARE(focusedCode(list, 0), u"K3"_s);
    QCOMPARE(list->model()->Kodu(), u"K3"_s);
    clickHeading(2); // "BAKİYE": by value, not by text ("100,00" is not below "20,00")
    // Both zero balances, K4's and K9's with no movement, show as empty cells and sort between
    // -5,00 and 9,50.
    QCOMPARE(codes(list, 2), (QStringList{u"-5,00"_s, QString(), QString(), u"9,50"_s, u"20,00"_s,
                                          u"100,00"_s, u"1.000,00"_s}));
    QCOMPARE(focusedCode(list, 0), u"K3"_s);
    // A second click on the same heading reverses the order, so the largest balance comes first.
    clickHeading(2);
    QCOMPARE(codes(list, 2).first(), u"1.000,00"_s);
    // A reload keeps the order and the card.
    list->acFind->trigger();
    QCOMPARE(codes(list, 2).first(), u"1.000,00"_s);
    QCOMPARE(focusedCode(list, 0), u"K3"_s);
    // The selected id and the model's current record stay the same card after the sorted reload.
    QCOMPARE(list->selectedId(), list->model()->Id());
}

// Return on the focused grid opens the current card in change mode. A double click on row 0 then
// opens C1 in exactly one editor.
void TestLists::enterAndDoubleClickOpenTheCard()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Bir"_s);
    const qint64 c2 = addCari(u"C2"_s, u"İki"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QVERIFY(list->locate(c2));
    list->grid->setFocus();
    QTest::keyClick(list->grid, Qt::Key_Return);
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->FId, c2);
    QCOMPARE(e->caption(), u"Cari Hesap Değiştir"_s);
    d.back();
    QCOMPARE(d.ws->topScreen(), list);
    const QModelIndex first = list->gridModel->index(0, 1);
    // A double click is a click and then the double click, as the mouse sends them.
    QTest::mouseClick(list->grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->grid->visualRect(first).center());
    QTest::mouseDClick(list->grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->grid->visualRect(first).center());
    e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->edKod->text(), u"C1"_s);
    // The list plus one editor: the single click before the double click does not open a second
    // one.
    QCOMPARE(d.stackSize(), 2); // one editor, not two
}

void TestLists::reloadKeepsSelectionAndScroll()
{
    Desk d;
    QVERIFY(d.ready());
    qint64 keep = 0;
    for (int i = 0; i < 80; ++i) {
        // Codes are padded to three digits, so 5 gives C005 and C055 is the 56th card.
        const qint64 id = addCari(u"C%1"_s.arg(i, 3, 10, QChar(u'0')), u"Müşteri %1"_s.arg(i));
        if (i == 55)
            keep = id;
    }
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QVERIFY(list->locate(keep));
    QScrollBar *bar = list->grid->verticalScrollBar();
    // A maximum above zero means the rows overflow the view, so keeping the scroll position can
    // actually be tested.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    QTest::keyClick(list->grid, Qt::Key_F5);
    QCOMPARE(list->selectedId(), keep);
    QCOMPARE(focusedCode(list, 0), u"C055"_s);
    // F5 must restore both the selected card and the exact scroll value, not just scroll back to
    // the selection.
    QCOMPARE(bar->value(), scrolled);
}

// Several desks on one book: F5, and coming back to the list, show what was added meanwhile.
void TestLists::anotherDesksCardsAppear()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Bir"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QCOMPARE(list->gridModel->rowCount(), 1);
    // acReload returns the list's reload action; the test checks it exists before reading its
    // shortcut.
    QVERIFY(list->acReload());
    QCOMPARE(list->acReload()->shortcut(), QKeySequence(Qt::Key_F5));
    addCari(u"C2"_s, u"İki"_s); // written behind the list's back
    // Writing a card does not update the list by itself; only F5 brings it in.
    QCOMPARE(list->gridModel->rowCount(), 1);
    QTest::keyClick(list->grid, Qt::Key_F5);
    QCOMPARE(codes(list, 0), (QStringList{u"C1"_s, u"C2"_s}));
    // Covered by an editor, then uncovered: read again.
    list->acSelect->trigger();
    QVERIFY(d.top<TfCariKart>());
    addCari(u"C3"_s, u"Üç"_s);
    d.top<TfCariKart>()->btClose->click();
    // Flushing deferred deletes destroys the closed editor. Uncovering the list makes it read
    // again, and the rows show C3.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(codes(list, 0), (QStringList{u"C1"_s, u"C2"_s, u"C3"_s}));
}

// The moc include after this line is required because TestLists, declared with Q_OBJECT, lives in
// this .cpp file.
VEZA_TEST_MAIN(TestLists)
#include "tst_lists.moc"

#include "AccountsTestSupport.h"
#include "accounts/AccountMenus.h"
#include "accounts/GridFooter.h"
#include "accounts/Hatirlatma.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfBankaKartlar.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKartlar.h"
#include "accounts/TfMainMenu.h"
#include "shell/MenuCommands.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList codes(TfKartListesi *list, int column)
{
    QStringList out;
    for (int r = 0; r < list->gridModel->rowCount(); ++r)
        out << list->gridModel->index(r, column).data().toString();
    return out;
}

QString focusedCode(TfKartListesi *list, int column)
{
    return list->gridModel->index(list->grid->currentIndex().row(), column).data().toString();
}

} // namespace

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
    void emptyListUsesIdZero();
    void balanceReminder();
    void cashMenuTailDoesNothing();
    void mainMenuTilesOpenLists();
};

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
    QCOMPARE(c.size(), 5);
    QCOMPARE(list->grid->currentIndex().row(), 0);
    QCOMPARE(list->footer->text(1), u"5"_s);
    QVERIFY(list->grid->verticalHeader()->isVisible());
    QCOMPARE(list->grid->editTriggers(), QAbstractItemView::NoEditTriggers);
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
    typeInto(list->edFind, text);
    // Typing alone does not search.
    QCOMPARE(list->gridModel->rowCount(), 3);
    list->findChild<QPushButton *>(u"btFind"_s)->click();
    QCOMPARE(codes(list, 0), expected);
    QCOMPARE(list->footer->text(0), QString::number(expected.size()));
    QCOMPARE(list->selectedId() == 0, expected.isEmpty());
}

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 1);
    QCOMPARE(list->edFind->text(), u"ay"_s);
    QCOMPARE(codes(list, 0), (QStringList{u"C1"_s, u"C3"_s}));
    QCOMPARE(list->selectedId(), c3);
    QCOMPARE(list->gridModel->index(1, 1).data().toString(), u"Ayten Kayalı"_s);
}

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
    if (movements)
        addCariHrk(u"C2"_s, u"2013-01-05 10:00:00"_s, "10", "0", u"borç"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    QVERIFY(list->locate(id));
    d.rec.answers.push_back(answer);
    list->acDelete->trigger();

    QCOMPARE(d.rec.errors, movements ? QStringList{u"İşlem yapılan hesap silinemez"_s} : QStringList{});
    QCOMPARE(d.rec.questions,
             asked ? QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s} : QStringList{});
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), refreshes);
    TOdmCariKartlar m;
    QCOMPARE(m.GetById(id), !deleted);
    QCOMPARE(list->gridModel->rowCount(), deleted ? 1 : 2);
    // After a deletion the focus goes back to the first row.
    QCOMPARE(focusedCode(list, 0), deleted ? u"C1"_s : u"C2"_s);
}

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
    d.back();

    // Delete on an empty list finds no card, asks, deletes nothing and reloads.
    d.rec.answers.push_back(true);
    list->acDelete->trigger();
    QCOMPARE(d.rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
    QCOMPARE(d.logCount(u"banka kartlar callback executed"_s), 1);
    QVERIFY(d.rec.errors.isEmpty());
}

void TestLists::balanceReminder()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Borçlu"_s, u"05321112233"_s);
    addCari(u"C2"_s, u"Sıfır"_s, u"05554443322"_s, u"USD"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "1234.5", "0", u"borç"_s);
    QString phone, text;
    Hatirlatma::setPencere([&](const QString &t, const QString &m) {
        phone = t;
        text = m;
    });
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    list->acSms->trigger();
    QCOMPARE(phone, u"05321112233"_s);
    QCOMPARE(text, u"Sayın mükellefimiz muhasebe ödemelerinizin toplamı 1234,50 TL dir."_s);
    list->grid->setCurrentIndex(list->gridModel->index(1, 0));
    list->acSms->trigger();
    QCOMPARE(phone, u"05554443322"_s);
    QCOMPARE(text, u"Sayın mükellefimiz muhasebe ödemelerinizin toplamı 0,00 USD dir."_s);
    Hatirlatma::setPencere({});
    // The reminder does not reload the list.
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 0);
}

void TestLists::cashMenuTailDoesNothing()
{
    Desk d;
    QVERIFY(d.ready());
    auto *list = new TfKasaKartlar;
    d.ws->Dock(list);
    const QList<QAction *> items = list->gridMenu->actions();
    QStringList captions;
    for (QAction *a : items)
        captions << (a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(captions,
             (QStringList{u"İncele"_s, u"Ekle"_s, u"Değiştir"_s, u"Sil"_s, u"-"_s, u"Kasa Defteri"_s,
                          u"Tahsilat"_s, u"Ödeme"_s, u"Borçlandır"_s, u"Alacaklandır"_s, u"Virman"_s,
                          u"Gönderilen Havale"_s, u"Gelen Havale"_s}));
    for (int i = 6; i < items.size(); ++i)
        items.at(i)->trigger();
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.stackSize(), 1);
    QVERIFY(d.rec.errors.isEmpty());
    // "Kasa Defteri" runs its command.
    items.at(5)->trigger();
    QCOMPARE(d.stackSize(), 2);
    QCOMPARE(d.ws->topScreen()->caption(), u"Kasa Defteri"_s);
}

void TestLists::mainMenuTilesOpenLists()
{
    Desk d;
    QVERIFY(d.ready());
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
        QVERIFY(qobject_cast<TfKartListesi *>(d.ws->topScreen()));
        d.back();
        QCOMPARE(d.ws->topScreen(), menu);
    }
    MenuCommands::clear();
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"

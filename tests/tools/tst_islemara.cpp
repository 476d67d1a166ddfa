/*
 * Tests the tools menu's operation search screen against a real backend. It checks the menu's
 * button captions and the filters by amount, kind, amount range and description, opening a found
 * operation for viewing or changing, and how bad search conditions are reported. It also checks
 * that the menu's log button shows lines written before the log window opened. Helpers build
 * posting arguments, find visible top-level windows and type text key by key, and cleanup closes
 * every window and resets the data module between tests.
 */
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "accounts/TfToolsMenu.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "shell/MenuCommands.h"
#include "shell/MoneyEdit.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfIslemAra.h"
#include "tools/ToolCommands.h"
#include "vouchers/TfCariBorclandir.h"
#include "vouchers/TfCariTahsilat.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds posting arguments for a whole-lira amount, scaling by Money::Scale so that 120 means
// 120,00 rather than 120 minor units; the account name is set equal to the code.
PostingArgs note(const QString &kod, const QString &ack, qint64 liras)
{
    PostingArgs a;
    a.ATutar = Money::fromUnits(liras * Money::Scale);
    a.ACarKod = kod;
    a.ACarAd = kod;
    a.AAck = ack;
    return a;
}

// Returns the first visible top-level widget of type T, or null if there is none, so a test can
// reach a screen opened by a button click without holding a pointer to it.
template <class T> T *topWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// Sends one key click per character, carrying the character as event text with Key_unknown, so the
// widget handles the input as typed text rather than as a programmatic value.
void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

// "İşlem Ara" from the tools menu: it finds across accounts and opens what it found as the
// statement does; the tools menu also opens the activity log.
class TestIslemAra : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerToolCommands(); }
    // Runs after each test so that windows left by one test do not show up in topWindow for the
    // next.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // Flushes pending deferred deletions so windows scheduled for deletion are destroyed
        // before resetDM runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetDM();
    }

    void toolsMenuKeepsItsButtonsAndAddsSearchAndLog()
    {
        TfToolsMenu menu;
        QStringList captions;
        for (QPushButton *b : menu.body()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            captions << b->text();
        QCOMPARE(captions,
                 (QStringList{u"Online Döviz Kurları"_s, u"Excel'den aktarım"_s, u"Sistem Bilgisi"_s,
                              u"Döviz Kurları"_s, u"İşlem Ara"_s, u"Kayıt İzleme Yöneticisi"_s}));
    }

    // Supplies the backend rows, and findsAndOpens runs once for each of them.
    void findsAndOpens_data()
    {
        addBackendColumn();
        addBackendRows("search");
    }
    void findsAndOpens()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        DM().YPB = u"TL"_s;
        {
            // Kept in its own block so the account object is gone before any operations are saved.
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
            QVERIFY(cari.KayitEkle(u"C2"_s, u"Veli Çelik"_s, {}, {}, u"TL"_s) > 0);
        }
        // The ID is kept to pick out this operation later, after the filter returns more than one
        // debit note.
        const qint64 first = save(IslemKodu::Borclandir, note(u"C1"_s, u"kira farkı"_s, 120));
        QVERIFY(first > 0);
        QVERIFY(save(IslemKodu::Alacaklandir, note(u"C2"_s, u"iade"_s, 120)) > 0);
        QVERIFY(save(IslemKodu::Borclandir, note(u"C2"_s, u"kira"_s, 80)) > 0);

        TfToolsMenu menu;
        menu.show();
        menu.btIslemAra->click();
        QPointer<TfIslemAra> screen = topWindow<TfIslemAra>();
        QVERIFY(screen);
        QCOMPARE(screen->caption(), u"İşlem Ara"_s);
        QCOMPARE(screen->cbIslemTuru->itemText(0), u"Tümü"_s);
        // One entry for "Tümü" plus one per defined operation kind.
        QCOMPARE(screen->cbIslemTuru->count(), int(kIslemTanimlari.size()) + 1);

        // 120 exactly, debit notes only: the first one.
        screen->edTutar1->setFocus();
        typeText(screen->edTutar1, u"120"_s);
        screen->cbIslemTuru->setCurrentIndex(screen->cbIslemTuru->findData(IslemKodu::Borclandir));
        screen->btAra->click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(screen->grid->model()->rowCount(), 1);
        QCOMPARE(screen->grid->model()->index(0, 2).data().toString(), u"C1"_s);
        QCOMPARE(screen->grid->model()->index(0, 3).data().toString(), u"Ali Şahin"_s);
        // Amounts are shown with a comma decimal separator and two decimal places.
        QCOMPARE(screen->grid->model()->index(0, 4).data().toString(), u"120,00"_s);
        QCOMPARE(screen->lblSonuc->text(), u"1 işlem bulundu."_s);

        // Any kind: both amounts of 120; a range with the second field.
        screen->cbIslemTuru->setCurrentIndex(0);
        screen->btAra->click();
        QCOMPARE(screen->grid->model()->rowCount(), 2);
        screen->edTutar2->setFocus();
        typeText(screen->edTutar2, u"200"_s);
        // The lower bound is set directly as a Money value while the upper bound is typed; with
        // both set, all three saved operations match.
        screen->edTutar1->setValue(Money::fromUnits(500000));
        screen->btAra->click();
        QCOMPARE(screen->grid->model()->rowCount(), 3);

        // Opened as the statement opens it: the voucher of its kind, to look at.
        screen->edTutar2->clearValue();
        screen->edTutar1->setValue(Money::fromUnits(1200000));
        screen->edAciklama->setText(u"kira"_s);
        screen->btAra->click();
        QCOMPARE(screen->grid->model()->rowCount(), 1);
        screen->grid->selectRow(0);
        // Returns true only when a row is selected and the voucher opens.
        QVERIFY(screen->btInceleClick());
        auto *voucher = topWindow<TfCariBorclandir>();
        QVERIFY(voucher);
        QCOMPARE(voucher->caption(), u"Borçlandır İncele"_s);
        voucher->close();

        // Changed from the search, the operation shows as it now is.
        screen->edAciklama->clear();
        screen->edTutar1->clearValue();
        screen->cbIslemTuru->setCurrentIndex(screen->cbIslemTuru->findData(IslemKodu::Borclandir));
        screen->btAra->click();
        QCOMPARE(screen->grid->model()->rowCount(), 2);
        // The row order of the results is not assumed, so the operation saved first is found by
        // comparing IDs.
        int row = -1;
        for (int r = 0; r < 2; ++r)
            if (screen->sonuc().integer(r, TOdmIslemArama::fID) == first)
                row = r;
        QVERIFY(row >= 0);
        screen->grid->selectRow(row);
        QVERIFY(screen->btDegistirClick());
        auto *change = topWindow<TfCariBorclandir>();
        QVERIFY(change);
        change->edTutar->setFocus();
        // Selecting the current amount makes the typed text replace it rather than add to it.
        change->edTutar->selectAll();
        typeText(change->edTutar, u"130"_s);
        change->acSave->trigger(); // F2
        // Lets queued events run so that the search grid refreshes after the save before it is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        // The QPointer turns null if the search screen was destroyed during the save, which this
        // check would catch.
        QVERIFY(screen);
        bool changed = false;
        for (int r = 0; r < screen->grid->model()->rowCount(); ++r)
            changed = changed || screen->grid->model()->index(r, 4).data().toString() == u"130,00"_s;
        QVERIFY(changed);
    }

    void wrongConditionsAreSaid()
    {
        MessageRecorder rec;
        TfIslemAra screen;
        screen.edIlkTarih->setValue(QDate(2024, 3, 1));
        screen.edSonTarih->setValue(QDate(2024, 2, 1));
        // An end date before the start date stops the search and reports exactly one error.
        QVERIFY(!screen.btAraClick());
        QCOMPARE(rec.errors, QStringList{u"İlk tarih son tarihten sonra olamaz."_s});
        rec.clear();
        // With no search run and no row selected, opening reports that a row must be selected
        // first.
        QVERIFY(!screen.btInceleClick());
        QCOMPARE(rec.errors, QStringList{u"Önce listeden bir işlem seçiniz."_s});
    }

    // The tools menu opens the activity log as Ctrl+Shift+L does, with the lines kept so far.
    void toolsMenuOpensTheLog()
    {
        UiMessageService ui;
        // The previous message service is kept so it can be put back at the end of the test.
        IMessageService *previous = setMessageService(&ui);
        // Written before the log window exists, to show that lines kept earlier appear once it
        // opens.
        WriteLog(u"günlükte bir satır"_s);
        TfWorkspace ws(&ui);
        ws.show();
        TfToolsMenu *menu = new TfToolsMenu;
        dockScreen(menu);
        menu->btKayitIzleme->click();
        QVERIFY(ui.logWindow());
        QVERIFY(ui.logWindow()->isVisible());
        QCOMPARE(ui.logWindow()->windowTitle(), u"Kayıt İzleme Yöneticisi"_s);
        QVERIFY(ui.logWindow()->txtDebug()->toPlainText().contains(u"günlükte bir satır"_s));
        ui.logWindow()->close();
        ws.close();
        setMessageService(previous);
    }
};

VEZA_TEST_MAIN(TestIslemAra)
#include "tst_islemara.moc"

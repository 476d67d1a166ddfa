#include "AccountsTestSupport.h"
#include "TestSupport.h"
#include "accounts/AccountMenus.h"
#include "accounts/ActCari.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfParaBirimleri.h"
#include "accounts/TfSettingsMenu.h"
#include "ledger/CurrencyRules.h"
#include "shell/MenuCommands.h"
#include "vouchers/TfC2C2C.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/VoucherOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

// "Para Birimleri" through its widgets on both back-ends: the rules answer in Turkish, and what
// it changes reaches the screens opened afterwards without reconnecting.
namespace {

void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QStringList gridCodes(QTableWidget *g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->item(r, 0)->text() + (g->item(r, 3)->text().isEmpty() ? QString() : u"*"_s);
    return out;
}

bool selectRow(QTableWidget *g, const QString &code)
{
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->item(r, 0)->text() == code) {
            g->selectRow(r);
            return true;
        }
    }
    return false;
}

QStringList comboItems(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TestCurrencyScreen : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MenuCommands::clear(); }

    void screen_data()
    {
        addBackendColumn();
        addBackendRows("screen");
    }
    void screen()
    {
        QFETCH(int, backend);
        Desk desk{TestBackend::Kind(backend)};
        if (!desk.ready())
            VEZA_SKIP("the back-end or the window is not ready");
        registerAccountMenuCommands();

        // Reached from the settings menu.
        auto *settings = new TfSettingsMenu;
        desk.ws->Dock(settings);
        settings->btParaBirim->click();
        auto *s = desk.top<TfParaBirimleri>();
        QVERIFY(s);
        QCOMPARE(s->caption(), u"Para Birimleri"_s);
        QCOMPARE(gridCodes(s->grdPB), (QStringList{u"TL*"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));

        // A new one, typed in lower case: stored and shown in upper case, an ISO code's i as I.
        s->btYeni->click();
        QCOMPARE(s->edSira->value(), 5);
        s->edKod->setFocus();
        typeText(s->edKod, u"iqd"_s);
        QCOMPARE(s->edKod->text(), u"IQD"_s);
        typeText(s->edAdi, u"Irak Dinarı"_s);
        s->acSave->trigger();
        QVERIFY2(desk.rec.errors.isEmpty(), qPrintable(desk.rec.errors.join(u'|')));
        QCOMPARE(gridCodes(s->grdPB), (QStringList{u"TL*"_s, u"USD"_s, u"EUR"_s, u"ALT"_s, u"IQD"_s}));
        QCOMPARE(s->edKod->text(), u"IQD"_s); // the saved one stays selected
        QVERIFY(s->editedId() > 0);

        // The same code again is refused with the rule's words.
        s->btYeni->click();
        typeText(s->edKod, u"usd"_s);
        typeText(s->edAdi, u"Dolar"_s);
        s->acSave->trigger();
        QCOMPARE(desk.rec.errors, QStringList{u"USD kodlu bir para birimi zaten var."_s});
        QCOMPARE(s->grdPB->rowCount(), 5);

        // A used currency is not deleted: the message names where (cash box and rate).
        desk.rec.clear();
        QVERIFY(selectRow(s->grdPB, u"USD"_s));
        QCOMPARE(s->lblKullanim->text(), u"Kullanıldığı yerler: 1 kasa kartı, 1 günlük kur."_s);
        desk.rec.answers = {true};
        s->btSil->click();
        QCOMPARE(desk.rec.errors, QStringList{u"USD kullanımda, silinemez: 1 kasa kartı, 1 günlük kur."_s});
        QCOMPARE(s->grdPB->rowCount(), 5);
        // An unused one goes, after the question.
        desk.rec.clear();
        QVERIFY(selectRow(s->grdPB, u"IQD"_s));
        QCOMPARE(s->lblKullanim->text(), u"Hiçbir yerde kullanılmıyor."_s);
        desk.rec.answers = {true};
        s->btSil->click();
        QCOMPARE(desk.rec.questions, QStringList{u"IQD para birimi silinsin mi?"_s});
        QCOMPARE(s->grdPB->rowCount(), 4);

        // Another local currency while the book is empty: YPB follows at once.
        QVERIFY(selectRow(s->grdPB, u"EUR"_s));
        s->cbYerel->setChecked(true);
        s->acSave->trigger();
        QVERIFY2(desk.rec.errors.isEmpty(), qPrintable(desk.rec.errors.join(u'|')));
        QCOMPARE(gridCodes(s->grdPB), (QStringList{u"TL"_s, u"USD"_s, u"EUR*"_s, u"ALT"_s}));
        QCOMPARE(DM().YPB, u"EUR"_s);

        // A new currency reaches a card editor opened afterwards, and the new local currency is
        // the new card's default; a voucher converts through it.
        s->btYeni->click();
        typeText(s->edKod, u"CHF"_s);
        typeText(s->edAdi, u"İsviçre Frangı"_s);
        s->acSave->trigger();
        QVERIFY(desk.rec.errors.isEmpty());
        desk.back();
        desk.back();
        ActCari::KartEkle({});
        auto *card = desk.top<TfCariKart>();
        QVERIFY(card);
        QCOMPARE(comboItems(card->edPB), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s, u"CHF"_s}));
        QCOMPARE(card->edPB->currentText(), u"EUR"_s);
        desk.back();
        TOdmCariKartlar cari;
        cari.KayitEkle(u"C1"_s, u"Cenevre Ltd"_s, {}, {}, u"CHF"_s);
        QVERIFY(cari.GetByKod(u"C1"_s));
        QVERIFY(newVoucher(cari.Id(), IslemKodu::CariTahsilat, {}));
        auto *v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->YerelPB(), u"EUR"_s);
        desk.back();
        QVERIFY2(desk.rec.errors.isEmpty(), qPrintable(desk.rec.errors.join(u'|')));

        // With an operation in the book the local currency stays.
        desk.backend.exec(
            u"INSERT INTO carislem (%1, ikod, zaman, carkod, tutar, kht, khk, ack, meta) VALUES "
            "(700, 65538, '2026-12-11 10:00:00', 'C1', 5, 0, '', 'x', '')"_s.arg(
                backend == TestBackend::Phone ? u"_id"_s : u"id"_s));
        auto *again = new TfParaBirimleri;
        desk.ws->Dock(again);
        QVERIFY(selectRow(again->grdPB, u"TL"_s));
        again->cbYerel->setChecked(true);
        again->acSave->trigger();
        QCOMPARE(desk.rec.errors.size(), 1);
        QVERIFY(desk.rec.errors.first().contains(u"işlemler varken yerel para birimi değiştirilemez"_s));
        QCOMPARE(gridCodes(again->grdPB), (QStringList{u"TL"_s, u"USD"_s, u"EUR*"_s, u"ALT"_s, u"CHF"_s}));
        QCOMPARE(DM().YPB, u"EUR"_s);
    }

    // "Sil" with the code field typed over but not saved: the question and the status name the
    // currency that goes, and the one whose code was typed stays.
    void deleteNamesStoredCode()
    {
        Desk desk;
        if (!desk.ready())
            VEZA_SKIP("the back-end or the window is not ready");
        auto *s = new TfParaBirimleri;
        desk.ws->Dock(s);
        s->btYeni->click();
        typeText(s->edKod, u"GBP"_s);
        typeText(s->edAdi, u"Sterlin"_s);
        s->acSave->trigger();
        QVERIFY(desk.rec.errors.isEmpty());
        desk.rec.clear();
        QVERIFY(selectRow(s->grdPB, u"GBP"_s));
        s->edKod->setText(u"EUR"_s);
        desk.rec.answers = {true};
        s->btSil->click();
        QCOMPARE(desk.rec.questions, QStringList{u"GBP para birimi silinsin mi?"_s});
        QVERIFY2(desk.rec.statuses.contains(u"Para birimi silindi: GBP"_s),
                 qPrintable(desk.rec.statuses.join(u'|')));
        QCOMPARE(gridCodes(s->grdPB), (QStringList{u"TL*"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
    }

    // Every field's caption is its buddy, and F2 saves.
    void keyboard()
    {
        Desk desk;
        if (!desk.ready())
            VEZA_SKIP("the back-end or the window is not ready");
        auto *s = new TfParaBirimleri;
        desk.ws->Dock(s);
        for (QWidget *field : {static_cast<QWidget *>(s->edKod), static_cast<QWidget *>(s->edAdi),
                               static_cast<QWidget *>(s->edSira)}) {
            bool hasBuddy = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                hasBuddy = hasBuddy || l->buddy() == field;
            QVERIFY2(hasBuddy, qPrintable(field->objectName()));
        }
        s->btYeni->click();
        QCOMPARE(QApplication::focusWidget(), s->edKod);
        typeText(s->edKod, u"gbp"_s);
        typeText(s->edAdi, u"Sterlin"_s);
        QTest::keyClick(s->edAdi, Qt::Key_F2);
        QVERIFY(desk.rec.errors.isEmpty());
        QCOMPARE(s->grdPB->rowCount(), 5);
        QCOMPARE(s->grdPB->item(4, 0)->text(), u"GBP"_s);
    }
};

VEZA_TEST_MAIN(TestCurrencyScreen)
#include "tst_currencyscreen.moc"

/*
 * Drives the voucher screens through their widgets against a test backend and checks what the user
 * is told, where the cursor lands, the stored operation, the ledger rows and the balances. Most
 * tests begin with VOUCHER_DESK, which sets the local currency to TL, empties the rate table, adds
 * the shared cards and creates a Desk that receives each voucher's save callback. A test opens a
 * voucher with newVoucher or showVoucher, types into the fields, presses F2 through the desk and
 * then reads the book through the support helpers. Some tests switch to the phone backend to
 * inject faults, or use a separate Firebird server with a second connection or a TCP relay that
 * can cut the link. The server and the counter of database names are kept on the test object
 * across rows and are released in cleanupTestCase.
 */
#include "FbTestServer.h"
#include "TcpRelay.h"
#include "TestSupport.h"
#include "VoucherTestSupport.h"
#include "vouchers/TfCariBorclandir.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/TfCariVirman.h"
#include "vouchers/TfHesapIslemFisi.h"

#include "convert/C2C2CLogic.h"
#include "data/CreateScript.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "ledger/TOdmCariIslem.h"
#include "vouchers/TfCariTahsilat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

// The voucher screens driven through their widgets on an embedded database; the stored record,
// the ledger rows and the balances are the oracle. The book holds no rates, so every rate is
// typed (rates proposed from the book: tst_proposed_rates).
#define VOUCHER_DESK()                                                                                       \
    MessageRecorder rec;                                                                                     \
    TestBackend be(TestBackend::Firebird);                                                                   \
    if (!be.isReady())                                                                                       \
        VEZA_SKIP(qPrintable(be.errorString()));                                                             \
    DM().YPB = u"TL"_s;                                                                                      \
    be.exec(u"delete from doviz"_s);                                                                         \
    addCards();                                                                                              \
    Desk desk

namespace {

// Names which widget of a voucher should hold the cursor. Data columns carry it as an int. In
// tabFromAmount, OnCode also means that no rate field comes between the amount and the
// description.
enum FocusTarget { OnCode, OnAmount, OnFirstRate, OnSecondRate };

// Maps a FocusTarget int to the voucher's widget. Every value other than the first three falls to
// the default branch, including OnSecondRate and any out-of-range int, and gives the panel's
// second rate.
QWidget *focusWidgetOf(TfKarsiHesapliFis *v, int target)
{
    switch (target) {
    case OnCode:
        return v->edKhk;
    case OnAmount:
        return v->edTutar;
    case OnFirstRate:
        return v->fC2C2C1->edFromKur;
    default:
        return v->fC2C2C1->edToKur;
    }
}

// These are the messages expected when the amount to post cannot be worked out because a rate is
// missing. kNoRate is for the voucher's own account and kNoRateKarsi for the counter account.
// Transfers between current accounts and between cash boxes give the second one.
const QString kNoRate = u"Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;
const QString kNoRateKarsi = u"Karşı Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;

} // namespace

// Each slot builds its own desk and book. The two fields are used only by
// commitCutOffAtTheVoucher, whose rows share one server.
class TestVouchers : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the current-account card, whether the bank instrument is chosen, the box or
    // bank code, and which parts of the conversion panel must show. For example, the TL account C1
    // with the USD box shows the panel with the first rate only. The EUR account C3 with the TL
    // bank B1 shows the second rate and the code's currency label. The USD account C2 with the EUR
    // box goes through the local currency, so both rates show.
    void tahsilatVisibility_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("firstRate");
        QTest::addColumn<bool>("secondRate");
        QTest::addColumn<bool>("codeLabel");
        // Account and box share a currency, so every part of the panel stays hidden.
        QTest::newRow("TL account, TL box")
            << u"C1"_s << false << u"TL"_s << false << false << false << false;
        QTest::newRow("TL account, USD box")
            << u"C1"_s << false << u"USD"_s << true << true << false << false;
        QTest::newRow("EUR account, TL bank") << u"C3"_s << true << u"B1"_s << true << false << true << true;
        QTest::newRow("USD account, EUR box")
            << u"C2"_s << false << u"EUR"_s << true << true << true << false;
    }
    // Before anything is chosen, a new collection opens on the cash instrument with the first cash
    // box selected. The checks after the selection compare the visibility of each panel part with
    // the row.
    void tahsilatVisibility()
    {
        QFETCH(QString, card);
        QFETCH(bool, bank);
        QFETCH(QString, code);
        QFETCH(bool, panel);
        QFETCH(bool, firstRate);
        QFETCH(bool, secondRate);
        QFETCH(bool, codeLabel);
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, card), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Tahsilat Ekle"_s);
        QCOMPARE(v->edKht->currentText(), u"Nakit / Kredi Kartı"_s);
        QCOMPARE(v->edKhk->currentText(), u"TL"_s); // the first cash box
        // Index 1 switches to the bank instrument and refills the code list. The code is selected
        // only after this, so that it is searched in the bank list.
        if (bank)
            v->edKht->setCurrentIndex(1);
        selectCode(v->edKhk, code);
        // The account field keeps the card's code whatever instrument or code is chosen.
        QCOMPARE(v->edCarKod->text(), card);

        QCOMPARE(v->fC2C2C1->isVisible(), panel);
        QCOMPARE(v->lbCCC->isVisible(), panel);
        QCOMPARE(v->edSonuc->isVisible(), panel);
        QCOMPARE(v->lbToPB->isVisible(), panel);
        QCOMPARE(v->lbFromPB->isVisible(), codeLabel);
        QCOMPARE(v->fC2C2C1->edFromKur->isVisible(), firstRate);
        QCOMPARE(v->fC2C2C1->edToKur->isVisible(), secondRate);

        // Same currency: what is posted on the account is the amount, cut to whole hundredths.
        typeText(v->edTutar, u"123,45"_s);
        // The result is checked only where the panel is hidden. The comma in "123,45" is the
        // decimal separator, so the typed text is read as 123.45 and posted unchanged.
        if (!panel)
            QCOMPARE(v->fC2C2C1->Sonuc(), money("123.45"));
        QVERIFY(rec.errors.isEmpty());
    }

    // Each row gives optional SQL run before the voucher opens, the card, the instrument, the
    // code, the typed amount, optional SQL run after typing, the one error F2 must give, and the
    // widget that then holds the cursor. In "no code" the bank table is emptied beforehand, so the
    // bank list is empty. In the "card gone" rows the chosen card is deleted after the choice, so
    // it is found missing only at save time.
    void tahsilatChecks_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("no code") << u"delete from bankart"_s << u"C1"_s << true << QString() << u"100"_s
                                 << QString() << u"Hesap Kodu boş olamaz."_s << int(OnCode);
        QTest::newRow("no amount") << QString() << u"C1"_s << false << u"TL"_s << QString() << QString()
                                   << u"Tutar boş olamaz."_s << int(OnAmount);
        QTest::newRow("USD box, no rate") << QString() << u"C1"_s << false << u"USD"_s << u"100"_s
                                          << QString() << kNoRate << int(OnFirstRate);
        QTest::newRow("TL bank to EUR account, no rate")
            << QString() << u"C3"_s << true << u"B1"_s << u"100"_s << QString() << kNoRate
            << int(OnSecondRate);
        QTest::newRow("cash card gone")
            << QString() << u"C1"_s << false << u"TL"_s << u"100"_s
            << u"delete from kaskart where kaskod = 'TL'"_s
            << u"Kasa kartı bulunamadı. Hesap kodunu konrtol edin."_s << int(OnCode);
        QTest::newRow("bank card gone")
            << QString() << u"C1"_s << true << u"B1"_s << u"100"_s
            << u"delete from bankart where bankod = 'B1'"_s
            << u"Banka kartı bulunamadı. Hesap kodunu konrtol edin."_s << int(OnCode);
    }
    // Opens a payment (CariOdeme), which uses the same TfCariTahsilat screen with its own caption.
    // Each refused save must leave nothing in the book and keep the voucher as typed.
    void tahsilatChecks()
    {
        QFETCH(QString, before);
        QFETCH(QString, card);
        QFETCH(bool, bank);
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        QFETCH(QString, message);
        QFETCH(int, focus);
        VOUCHER_DESK();
        if (!before.isEmpty())
            be.exec(before);
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, card), IslemKodu::CariOdeme, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Ödeme Ekle"_s);
        if (bank)
            v->edKht->setCurrentIndex(1);
        if (!code.isEmpty())
            selectCode(v->edKhk, code);
        // With an empty code this compares against an empty string, which proves that the emptied
        // bank table left the list with no selection.
        QCOMPARE(v->edKhk->currentText(), code);
        typeText(v->edTutar, amount);
        if (!after.isEmpty())
            be.exec(after);

        desk.pressF2();
        // Exactly one message is expected, so a refused save must stop at the first failing check.
        QCOMPARE(rec.errors, QStringList{message});
        QCOMPARE(QApplication::focusWidget(), focusWidgetOf(v, focus));
        // Nothing written, nobody called, the voucher still open with what was typed.
        QCOMPARE(recordCount(IslemKodu::CariOdeme), 0);
        QVERIFY(carRows().isEmpty() && kasRows().isEmpty() && banRows().isEmpty());
        QCOMPARE(desk.called, 0);
        QCOMPARE(desk.top<TfCariTahsilat>(), v);
        // Every row that types an amount types "100". The empty-amount row must read back as a
        // default Money.
        QCOMPARE(v->edTutar->money(), amount.isEmpty() ? Money() : money("100"));
    }

    // Switching the payment instrument relabels and refills the code list and reconverts.
    void switchInstrument()
    {
        // Starts on the cash instrument: the label names a cash box and the list holds the four
        // boxes added by addCards, in that order.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->lbKhk->text(), u"Kasa Kodu :"_s);
        QCOMPARE(items(v->edKhk), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        selectCode(v->edKhk, u"USD"_s);
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        // The first rate converts the box amount to the account's TL: 100 × 1.7682 = 176.82.
        QCOMPARE(v->edSonuc->money(), money("176.82"));

        // Choosing the bank instrument relabels the code field, refills the list with the three
        // banks and selects the first one, B1, whose name fills the name field.
        v->edKht->setCurrentIndex(1);
        QCOMPARE(v->lbKhk->text(), u"Banka Kodu :"_s);
        QCOMPARE(items(v->edKhk), (QStringList{u"B1"_s, u"B2"_s, u"B3"_s}));
        QCOMPARE(v->edKhk->currentText(), u"B1"_s);
        QCOMPARE(v->edKhAdi->text(), u"Ziraat"_s);
        // Together with the hidden panel, this shows that the typed rate is not applied to a TL
        // bank.
        QCOMPARE(v->edSonuc->money(), money("100")); // TL bank: nothing to convert
        QVERIFY(!v->fC2C2C1->isVisible());

        selectCode(v->edKhk, u"B2"_s); // a USD bank: the rate typed before applies again
        QCOMPARE(v->edSonuc->money(), money("176.82"));
        QVERIFY(v->fC2C2C1->isVisible());

        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 1);
        const Record r = record(IslemKodu::CariTahsilat, desk.savedId);
        QVERIFY(r.found);
        QCOMPARE(r.kht, 1);
        QCOMPARE(r.khk, u"B2"_s);
        QCOMPARE(r.tutar, money("100"));
        // The current-account row gives the code, two amount columns and the automatic
        // description. The converted 176.82 lands in the second column.
        QCOMPARE(carRows(), QStringList{u"C1 0 176.82 100 USD x 1,7682"_s});
        // The bank row holds the bank's own 100 USD. Its description is prefixed with the current
        // account's name and a dash.
        QCOMPARE(banRows(), QStringList{u"B2 100 0 Ali Şahin - 100 USD x 1,7682"_s});
        QVERIFY(kasRows().isEmpty());
        // A collection leaves the current account negative by the TL amount and the bank positive
        // by its own amount.
        QCOMPARE(balances(), u"C1=-176.82 B2=100"_s);
    }

    // The automatic description is stored when none is typed, comes back as the hint, and
    // follows a changed rate; reloading neither refills the list nor recomputes.
    void automaticDescription()
    {
        // Covers the path from a new voucher through saving and reopening in change mode to saving
        // a changed rate.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        QPointer<TfCariTahsilat> v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        selectCode(v->edKhk, u"USD"_s);
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        // The description field stays empty. The automatic text appears only as the placeholder:
        // amount, code currency and rate, with the rate written with four decimals.
        QCOMPARE(v->edAck->text(), QString());
        QCOMPARE(v->edAck->placeholderText(), u"100 USD x 1,7682"_s);

        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 1);
        // The desk callback names the action that saved, here the save action itself rather than a
        // button.
        QCOMPARE(desk.lastSender, u"acSave"_s);
        // QPointer becomes null when the widget is deleted, so a null pointer proves that the
        // voucher was freed after the save.
        QVERIFY(!v); // closed and freed
        const qint64 id = desk.savedId;
        Record r = record(IslemKodu::CariTahsilat, id);
        QVERIFY(r.found);
        QCOMPARE(r.ikod, IslemKodu::CariTahsilat);
        QCOMPARE(r.kod, u"C1"_s);
        QCOMPARE(r.kht, 0);
        QCOMPARE(r.khk, u"USD"_s);
        QCOMPARE(r.tutar, money("100"));
        QCOMPARE(r.ack, u"100 USD x 1,7682"_s);
        // The conversion is stored as JSON with every value as a string and numbers written with a
        // dot. Comparing the exact text pins the key order and formatting: box currency, account
        // currency, local currency, amount, first rate, second rate 0, result 176.82 and the
        // manual flag off.
        QCOMPARE(r.meta,
                 u"{\"f\":\"USD\",\"t\":\"TL\",\"y\":\"TL\",\"k\":\"100\",\"fk\":\"1.7682\",\"ys\":\"0\","
                 "\"tk\":\"0\",\"s\":\"176.82\",\"mr\":\"false\",\"v\":\"1\",\"m\":\"1\"}"_s);
        // The save token must have the expected form. It is kept so that the later change can be
        // checked to reuse it.
        QVERIFY2(jetonBicimi(r.jeton), qPrintable(r.jeton));
        const QString jeton = r.jeton;
        QCOMPARE(carRows(), QStringList{u"C1 0 176.82 100 USD x 1,7682"_s});
        QCOMPARE(kasRows(), QStringList{u"USD 100 0 Ali Şahin - 100 USD x 1,7682"_s});
        QCOMPARE(balances(), u"C1=-176.82 USD=100"_s);

        // Clearing the log makes the counts below cover only the reopening.
        rec.log.clear();
        QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
        v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Tahsilat Değiştir"_s);
        // Reopening fills the code list once and neither recomputes the conversion nor runs the
        // code-change handler, so the stored result is shown as saved.
        QCOMPARE(logCount(rec, u"Load KHK called"_s), 1);
        QCOMPARE(logCount(rec, u"calcHGT called"_s), 0);
        QCOMPARE(logCount(rec, u"kaskod on edit value changed"_s), 0);
        QCOMPARE(v->edKhk->currentText(), u"USD"_s);
        QCOMPARE(v->edKhAdi->text(), u"DOLAR"_s);
        QCOMPARE(v->edTutar->money(), money("100"));
        QCOMPARE(v->edSonuc->money(), money("176.82"));
        QCOMPARE(v->fC2C2C1->FromKur(), money("1.7682"));
        QCOMPARE(v->edAck->text(), QString());
        QCOMPARE(v->edAck->placeholderText(), u"100 USD x 1,7682"_s);
        // Date and time on the screen are both taken from the single stored time.
        QCOMPARE(v->edTarih->date(), SqlTarih(r.zaman));
        QCOMPARE(v->edSaat->time(), SqlSaat(r.zaman));

        // The panel's clear button empties the first rate, so the text typed next becomes the
        // whole new rate.
        v->fC2C2C1->btFromKurCl->click();
        typeText(v->fC2C2C1->edFromKur, u"1,8"_s);
        // The placeholder follows the new rate at once and pads 1,8 to four decimals.
        QCOMPARE(v->edAck->placeholderText(), u"100 USD x 1,8000"_s);
        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 2);
        QCOMPARE(desk.savedId, id);
        r = record(IslemKodu::CariTahsilat, id);
        QCOMPARE(r.ack, u"100 USD x 1,8000"_s);
        QCOMPARE(r.jeton, jeton); // the operation keeps its save token
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), 1);
        // The rows are rewritten with the new result: 100 × 1.8 = 180.
        QCOMPARE(carRows(), QStringList{u"C1 0 180 100 USD x 1,8000"_s});
        QCOMPARE(kasRows(), QStringList{u"USD 100 0 Ali Şahin - 100 USD x 1,8000"_s});
        QCOMPARE(balances(), u"C1=-180 USD=100"_s);
    }

    // A typed description is stored as typed; same currencies give no automatic text.
    void typedDescription()
    {
        // Two vouchers are saved on one desk: one with no description and one with a typed
        // description.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        typeText(v->edTutar, u"40"_s);
        // Account and box are both TL, so no conversion text exists and the placeholder is empty.
        QCOMPARE(v->edAck->placeholderText(), QString());
        desk.pressF2();
        // With nothing typed and no automatic text, the stored description is empty.
        QCOMPARE(record(IslemKodu::CariTahsilat, desk.savedId).ack, QString());

        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        v = desk.top<TfCariTahsilat>();
        typeText(v->edTutar, u"60"_s);
        typeText(v->edAck, u"Şubat çeki"_s);
        desk.pressF2();
        QCOMPARE(record(IslemKodu::CariTahsilat, desk.savedId).ack, u"Şubat çeki"_s);
        QCOMPARE(carRows(), (QStringList{u"C1 0 40 "_s, u"C1 0 60 Şubat çeki"_s}));
        // The cash rows carry the account-name prefix even when the description is empty.
        QCOMPARE(kasRows(), (QStringList{u"TL 40 0 Ali Şahin - "_s, u"TL 60 0 Ali Şahin - Şubat çeki"_s}));
        QCOMPARE(balances(), u"C1=-100 TL=100"_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // Saves a payment, then opens it for viewing and checks that nothing there writes to the book.
    void viewMode()
    {
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariOdeme, desk.callback()));
        typeText(desk.top<TfCariTahsilat>()->edTutar, u"100"_s);
        desk.pressF2();
        const qint64 id = desk.savedId;
        QVERIFY(id > 0);

        QVERIFY(showVoucher(IslemKodu::CariOdeme, id, ScreenMode::View, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Ödeme İncele"_s);
        // The save button is hidden and the action disabled, so the F2 below neither saves nor
        // calls back.
        QVERIFY(!v->btSave->isVisible());
        QVERIFY(!v->acSave->isEnabled());
        QCOMPARE(v->edTutar->money(), money("100"));
        retype(v->edTutar, u"70"_s);
        desk.pressF2();
        QCOMPARE(desk.top<TfCariTahsilat>(), v);
        QCOMPARE(desk.called, 1);
        QCOMPARE(record(IslemKodu::CariOdeme, id).tutar, money("100"));
        // A payment moves money the other way from a collection: the account goes positive and the
        // box negative.
        QCOMPARE(balances(), u"C1=100 TL=-100"_s);
        // The back button leaves without saving and without calling back.
        v->btClose->click();
        // Closing frees the voucher with a deferred delete. Flushing those events lets desk.top()
        // see that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!desk.top());
        QCOMPARE(desk.called, 1);
        QVERIFY(rec.errors.isEmpty());
    }

    // Debit and credit vouchers post only to the current account, with no counter account and no
    // conversion.
    void borclandir()
    {
        VOUCHER_DESK();
        const qint64 c2 = cardId(TfFis::CardKind::Cari, u"C2"_s);
        QVERIFY(newVoucher(c2, IslemKodu::Borclandir, desk.callback()));
        auto *v = desk.top<TfCariBorclandir>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Borçlandır Ekle"_s);
        QCOMPARE(v->edAdi->text(), u"Veli Ltd"_s);
        // The currency label shows C2's own currency.
        QCOMPARE(v->lbToPB->text(), u"USD"_s);
        desk.pressF2();
        QCOMPARE(rec.errors, QStringList{u"Tutar boş olamaz."_s});
        QCOMPARE(QApplication::focusWidget(), v->edTutar);
        QCOMPARE(recordCount(IslemKodu::Borclandir), 0);
        rec.errors.clear();

        typeText(v->edTutar, u"250"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        const qint64 debit = desk.savedId;
        Record r = record(IslemKodu::Borclandir, debit);
        QCOMPARE(r.tutar, money("250"));
        // With no counter account, the instrument type is stored as 0 and the code and conversion
        // text are left empty.
        QCOMPARE(r.kht, 0);
        QCOMPARE(r.khk, QString());
        QCOMPARE(r.meta, QString());
        QVERIFY2(jetonBicimi(r.jeton), qPrintable(r.jeton));
        QCOMPARE(r.ack, QString());
        QCOMPARE(carRows(), QStringList{u"C2 250 0 "_s});
        QCOMPARE(balances(), u"C2=250"_s);

        // A 0 typed on purpose is saved and posted as 0.
        QVERIFY(newVoucher(c2, IslemKodu::Alacaklandir, desk.callback()));
        v = desk.top<TfCariBorclandir>();
        QCOMPARE(v->caption(), u"Alacaklandır Ekle"_s);
        typeText(v->edTutar, u"0"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        const qint64 credit = desk.savedId;
        // A default Money is the zero that was typed.
        QCOMPARE(record(IslemKodu::Alacaklandir, credit).tutar, Money());
        // The zero credit leaves a row of its own beside the earlier debit.
        QCOMPARE(carRows(), (QStringList{u"C2 0 0 "_s, u"C2 250 0 "_s}));

        QVERIFY(showVoucher(IslemKodu::Alacaklandir, credit, ScreenMode::View, desk.callback()));
        v = desk.top<TfCariBorclandir>();
        QCOMPARE(v->caption(), u"Alacaklandır İncele"_s);
        QVERIFY(!v->btSave->isVisible());
        // The view is closed before the debit is opened for change, so desk.top() gives the debit
        // voucher.
        v->close();

        QVERIFY(showVoucher(IslemKodu::Borclandir, debit, ScreenMode::Change, desk.callback()));
        v = desk.top<TfCariBorclandir>();
        QCOMPARE(v->caption(), u"Borçlandır Değiştir"_s);
        QCOMPARE(v->edTutar->money(), money("250"));
        retype(v->edTutar, u"300"_s);
        typeText(v->edAck, u"Fiyat farkı"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(record(IslemKodu::Borclandir, debit).ack, u"Fiyat farkı"_s);
        // The change rewrites the debit's row with the new amount and description. The zero credit
        // row stays as it was.
        QCOMPARE(carRows(), (QStringList{u"C2 0 0 "_s, u"C2 300 0 Fiyat farkı"_s}));
        QCOMPARE(balances(), u"C2=300"_s);
    }

    // Transfers between current accounts in the same currency, from USD to TL, and from USD to
    // EUR, followed by a change of the converted one.
    void virman()
    {
        VOUCHER_DESK();
        // The opening account itself may be chosen.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariVirman, desk.callback()));
        auto *v = desk.top<TfCariVirman>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Virman Ekle"_s);
        QCOMPARE(v->lbKhk->text(), u"Cari Hesap Kodu :"_s);
        // The counter-account list holds every current account, and the opening account is
        // selected first.
        QCOMPARE(items(v->edKhk), (QStringList{u"C1"_s, u"C2"_s, u"C3"_s, u"C4"_s}));
        QCOMPARE(v->edKhk->currentText(), u"C1"_s);
        // A transfer has no instrument choice, and the panel stays hidden while both accounts are
        // TL.
        QVERIFY(!v->edKht->isVisible());
        QVERIFY(!v->fC2C2C1->isVisible());
        QVERIFY(v->lbFromPB->isVisible());
        typeText(v->edTutar, u"100"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        Record r = record(IslemKodu::CariVirman, desk.savedId);
        QCOMPARE(r.kht, 21);
        QCOMPARE(r.khk, u"C1"_s);
        // A transfer to itself writes two rows that cancel out. balances() then returns an empty
        // string, so accounts at zero are left out.
        QCOMPARE(carRows(), (QStringList{u"C1 0 100 "_s, u"C1 100 0 "_s}));
        QCOMPARE(balances(), QString());

        // USD to TL needs the first rate.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C2"_s), IslemKodu::CariVirman, desk.callback()));
        v = desk.top<TfCariVirman>();
        selectCode(v->edKhk, u"C1"_s);
        QCOMPARE(v->edKhAdi->text(), u"Ali Şahin"_s);
        QVERIFY(v->fC2C2C1->isVisible());
        typeText(v->edTutar, u"100"_s);
        desk.pressF2();
        // With no rate, the counter amount cannot be worked out. The refusal names the counter
        // account and puts the cursor in the first rate.
        QCOMPARE(rec.errors, QStringList{kNoRateKarsi});
        QCOMPARE(QApplication::focusWidget(), v->fC2C2C1->edFromKur);
        rec.errors.clear();
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        const qint64 id = desk.savedId;
        // 100 USD leaves C2, and 100 × 1.7682 = 176.82 TL reaches C1.
        QCOMPARE(balances(), u"C1=176.82 C2=-100"_s);

        // USD to EUR goes through the local currency: both rates and the TL amount show.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C2"_s), IslemKodu::CariVirman, desk.callback()));
        v = desk.top<TfCariVirman>();
        selectCode(v->edKhk, u"C3"_s);
        // Neither account is in the local currency, so the panel shows the first rate, the TL
        // amount and the second rate.
        QVERIFY(v->fC2C2C1->edFromKur->isVisible());
        QVERIFY(v->fC2C2C1->edYpbSonuc->isVisible());
        QVERIFY(v->fC2C2C1->edToKur->isVisible());
        // Closed without saving, so only the USD-to-TL transfer is opened below.
        v->close();

        // Change mode: both accounts and the panel come back; the posting follows the change.
        QVERIFY(showVoucher(IslemKodu::CariVirman, id, ScreenMode::Change, desk.callback()));
        v = desk.top<TfCariVirman>();
        QCOMPARE(v->caption(), u"Virman Değiştir"_s);
        // The opening account comes back in the account field and the counter account in the code
        // list, together with the stored rate and result.
        QCOMPARE(v->edCarKod->text(), u"C2"_s);
        QCOMPARE(v->edKhk->currentText(), u"C1"_s);
        QCOMPARE(v->fC2C2C1->FromKur(), money("1.7682"));
        QCOMPARE(v->edSonuc->money(), money("176.82"));
        retype(v->edTutar, u"200"_s);
        // Retyping the amount recomputes with the stored rate: 200 × 1.7682 = 353.64.
        QCOMPARE(v->edSonuc->money(), money("353.64"));
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(record(IslemKodu::CariVirman, id).ack, u"200 USD x 1,7682"_s);
        // The rows of the first transfer stay. Only the changed operation's two rows are rewritten
        // with 353.64 and 200.
        QCOMPARE(carRows(), (QStringList{u"C1 0 100 "_s, u"C1 100 0 "_s, u"C1 353.64 0 200 USD x 1,7682"_s,
                                         u"C2 0 200 200 USD x 1,7682"_s}));
        QCOMPARE(balances(), u"C1=353.64 C2=-200"_s);
    }

    // F2 while a rate of the panel still holds text that is not a number: nothing is saved in place
    // of it, the user is told and the cursor stays in the rate to correct it.
    void unreadRateRefused()
    {
        // The transfer is set up as in virman so that the first rate is the one the conversion
        // needs.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C2"_s), IslemKodu::CariVirman, desk.callback()));
        auto *v = desk.top<TfCariVirman>();
        selectCode(v->edKhk, u"C1"_s);
        typeText(v->edTutar, u"100"_s);
        retype(v->fC2C2C1->edFromKur, u"1.7682"_s); // "." groups digits in Turkish
        desk.pressF2();
        QCOMPARE(rec.errors.size(), 1);
        // The message quotes the unread text, so the user sees which input was refused.
        QVERIFY2(rec.errors.first().contains(u"\"1.7682\""_s), qPrintable(rec.errors.first()));
        QCOMPARE(desk.top<TfCariVirman>(), v);
        QCOMPARE(QApplication::focusWidget(), v->fC2C2C1->edFromKur);
        // Nothing is posted, and the voucher and cursor stay where the user can correct the rate.
        QCOMPARE(carRows(), QStringList());
        QCOMPARE(balances(), QString());

        rec.errors.clear();
        // The same rate with the Turkish decimal comma is read, and the save goes through.
        retype(v->fC2C2C1->edFromKur, u"1,7682"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(balances(), u"C1=176.82 C2=-100"_s);
    }

    void kasaVeBanka()
    {
        // Cash and bank vouchers use TfHesapIslemFisi. grp2 holds the counter-account part.
        VOUCHER_DESK();
        // Cash collection: no receiving account, no conversion; the first cash code is stored.
        QVERIFY(
            newVoucher(cardId(TfFis::CardKind::Kasa, u"EUR"_s), IslemKodu::KasaTahsilat, desk.callback()));
        auto *v = desk.top<TfHesapIslemFisi>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Tahsilat Ekle"_s);
        QVERIFY(!v->grp2->isVisible());
        QVERIFY(!v->fC2C2C1->isVisible());
        QCOMPARE(v->lbFromPB2->text(), u"EUR"_s);
        typeText(v->edTutar, u"100"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        Record r = record(IslemKodu::KasaTahsilat, desk.savedId);
        QCOMPARE(r.kod, u"EUR"_s);
        QCOMPARE(r.kht, 21);
        QCOMPARE(r.khk, u"TL"_s);
        QCOMPARE(r.ack, QString());
        // Only the EUR box is posted. The stored code is not posted as a counter row.
        QCOMPARE(kasRows(), QStringList{u"EUR 100 0 "_s});

        // Cash transfer USD → TL without a rate.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Kasa, u"USD"_s), IslemKodu::KasaDegisim, desk.callback()));
        v = desk.top<TfHesapIslemFisi>();
        QCOMPARE(v->caption(), u"Aktarım Ekle"_s);
        QVERIFY(v->grp2->isVisible());
        QCOMPARE(v->lbKhk->text(), u"Kasa Kodu :"_s);
        QCOMPARE(items(v->edKhk), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        // The counter defaults to the first cash box, TL. USD to TL needs the first rate, so its
        // field is shown at once.
        QCOMPARE(v->edKhk->currentText(), u"TL"_s);
        QVERIFY(v->fC2C2C1->edFromKur->isVisible());
        typeText(v->edTutar, u"100"_s);
        desk.pressF2();
        QCOMPARE(rec.errors, QStringList{kNoRateKarsi});
        QCOMPARE(QApplication::focusWidget(), v->fC2C2C1->edFromKur);
        rec.errors.clear();
        // To itself: allowed, nothing to convert.
        selectCode(v->edKhk, u"USD"_s);
        QVERIFY(!v->fC2C2C1->isVisible());
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        // A transfer of the USD box to itself writes a row in each column, which cancel out beside
        // the earlier EUR row.
        QCOMPARE(kasRows(), (QStringList{u"EUR 100 0 "_s, u"USD 0 100 "_s, u"USD 100 0 "_s}));

        // Bank transfer to an account deleted after it was chosen.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Banka, u"B1"_s), IslemKodu::BankaVirman, desk.callback()));
        v = desk.top<TfHesapIslemFisi>();
        QCOMPARE(v->caption(), u"Virman Ekle"_s);
        QCOMPARE(v->lbKhk->text(), u"Banka Kodu :"_s);
        selectCode(v->edKhk, u"B3"_s);
        typeText(v->edTutar, u"100"_s);
        // The bank is deleted after it was chosen and after the amount was typed. The check at
        // save time then refuses the save and puts the cursor on the code.
        be.exec(u"delete from bankart where bankod = 'B3'"_s);
        desk.pressF2();
        QCOMPARE(rec.errors, QStringList{u"Banka kartı bulunamadı. Hesap kodunu konrtol edin."_s});
        QCOMPARE(QApplication::focusWidget(), v->edKhk);
        QCOMPARE(recordCount(IslemKodu::BankaVirman), 0);
        v->close();
        rec.errors.clear();

        // A deposit opened for change.
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Banka, u"B1"_s), IslemKodu::BankaYatan, desk.callback()));
        v = desk.top<TfHesapIslemFisi>();
        typeText(v->edTutar, u"500"_s);
        typeText(v->edAck, u"Yatan"_s);
        desk.pressF2();
        const qint64 id = desk.savedId;
        QVERIFY(showVoucher(IslemKodu::BankaYatan, id, ScreenMode::Change, desk.callback()));
        v = desk.top<TfHesapIslemFisi>();
        QCOMPARE(v->caption(), u"Yatırılan Değiştir"_s);
        // A deposit has no counter account, so grp2 stays hidden in change mode too.
        QVERIFY(!v->grp2->isVisible());
        QCOMPARE(v->edTutar->money(), money("500"));
        QCOMPARE(v->edAck->text(), u"Yatan"_s);
        retype(v->edTutar, u"450"_s);
        desk.pressF2();
        // The deposit's single row is rewritten to 450. The balances also show the EUR collection
        // saved earlier in this test.
        QCOMPARE(banRows(), QStringList{u"B1 450 0 Yatan"_s});
        QCOMPARE(balances(), u"EUR=100 B1=450"_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // A save that fails midway leaves the voucher open with its values and calls nobody; the
    // next save writes exactly one operation.
    void failedSave_data()
    {
        // The backend column and its rows come from the shared support, selected by this test's
        // name.
        addBackendColumn();
        addBackendRows("failedSave");
    }
    void failedSave()
    {
        MessageRecorder rec;
        // Sets be to the backend of the current row, unlike VOUCHER_DESK, which always uses
        // Firebird.
        VEZA_BACKEND(be);
        DM().YPB = u"TL"_s;
        addCards();
        Desk desk;
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        QPointer<TfCariTahsilat> v = desk.top<TfCariTahsilat>();
        typeText(v->edTutar, u"100"_s);
        typeText(v->edAck, u"peşin"_s);
        if (be.kind() == TestBackend::Firebird) {
            // The cash row cannot be written: the record and the current-account row go back.
            be.exec(u"create exception e_test 'kasa hareketi yazılamadı'"_s);
            // The trigger raises the exception on every cash-movement insert. The first save
            // therefore fails after the record and the current-account row were written in the
            // same transaction.
            be.exec(u"create trigger t_test for kashrk before insert as begin exception e_test; end"_s);
        } else {
            if (!be.phone()->canInjectFaults())
                VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
            // The card check and the record go through, then the phone stops answering.
            QVERIFY(be.phone()->setFault(u"close-after-greeting"_s, 2));
        }
        desk.pressF2();
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY(v);
        // The failed save leaves the voucher on top, the callback uncalled, and the typed amount
        // and description in place.
        QCOMPARE(desk.top<TfCariTahsilat>(), v.data());
        QCOMPARE(desk.called, 0);
        QCOMPARE(v->edTutar->money(), money("100"));
        QCOMPARE(v->edAck->text(), u"peşin"_s);
        if (be.kind() == TestBackend::Firebird) {
            QCOMPARE(recordCount(IslemKodu::CariTahsilat), 0);
            QVERIFY(carRows().isEmpty());
            QCOMPARE(balances(), QString());
            // The trigger is dropped so that the second save can write the cash row.
            be.exec(u"drop trigger t_test"_s);
        } else {
            // The phone has no transactions: the record stays, and the next save changes it
            // rather than adding a second one.
            QVERIFY(be.phone()->setFault(u"none"_s));
            QCOMPARE(recordCount(IslemKodu::CariTahsilat), 1);
        }

        rec.errors.clear();
        // On either backend, the second F2 must end with exactly one operation and one row of each
        // kind.
        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 1);
        QVERIFY(!v);
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), 1);
        QCOMPARE(record(IslemKodu::CariTahsilat, desk.savedId).tutar, money("100"));
        QCOMPARE(carRows(), QStringList{u"C1 0 100 peşin"_s});
        QCOMPARE(kasRows(), QStringList{u"TL 100 0 Ali Şahin - peşin"_s});
        QCOMPARE(balances(), u"C1=-100 TL=100"_s);
    }

    // On the phone: the failed save says that saving again completes it; closing instead removes
    // what it half-wrote and says what went, so that nothing half is left behind.
    void closingAfterFailedPhoneSave()
    {
        // Only the phone backend is used: its half-written save is what closing must remove.
        MessageRecorder rec;
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        DM().YPB = u"TL"_s;
        addCards();
        Desk desk;
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        QPointer<TfCariTahsilat> v = desk.top<TfCariTahsilat>();
        typeText(v->edTutar, u"100"_s);
        // The fault cuts the connection in the middle of an answer, counted by the number given,
        // so part of the save is already written.
        QVERIFY(be.phone()->setFault(u"close-mid-answer"_s, 4));
        desk.pressF2();
        QVERIFY(be.phone()->setFault(u"none"_s));
        QVERIFY(!rec.errors.isEmpty());
        // The error tells the user that saving again completes the operation. The half-written
        // record is still in the book.
        QVERIFY2(rec.errors.last().contains(u"yeniden kaydetmek"_s), qPrintable(rec.errors.last()));
        QCOMPARE(desk.top<TfCariTahsilat>(), v.data());
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), 1);
        rec.clear();
        // Closing asks about the typed work; Hayır discards it, and with it what the save half-wrote.
        rec.choices.push_back(Answer::No);
        v->btClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v);
        // The queued answer was used up, so closing asked its question once.
        QVERIFY(rec.choices.empty());
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(rec.infos.size(), 1);
        // Closing without saving removes the half-written record and its movements, then reports
        // the removal as information, not as an error.
        QVERIFY2(rec.infos.first().contains(u"kaldırıldı"_s), qPrintable(rec.infos.first()));
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), 0);
        QVERIFY(carRows().isEmpty());
        QVERIFY(kasRows().isEmpty());
        QCOMPARE(balances(), QString());
        QCOMPARE(desk.called, 0);
    }

    // One row for each operation code in IslemKodu::All.
    void opener_data()
    {
        QTest::addColumn<int>("code");
        for (const int code : IslemKodu::All)
            QTest::addRow("%d", code) << code;
    }
    void opener()
    {
        QFETCH(int, code);
        VOUCHER_DESK();
        // With the local currency cleared, every code must be refused before any form opens.
        DM().YPB.clear();
        QVERIFY(!newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), code, desk.callback()));
        QVERIFY(!showVoucher(code, 1, ScreenMode::Change, desk.callback()));
        // Each of the two calls reports the same message about the undefined local currency.
        QCOMPARE(rec.errors, QStringList(2, u"Yerel Para Birimi Tanımsız. Ayarlardan Tanımlayın"_s));
        QVERIFY(desk.ws.frmlist().isEmpty());
    }

    // Esc on a voucher with a typed amount asks; Evet saves, Hayır discards, İptal stays.
    void unsavedVoucherAsks_data()
    {
        // Each row is one queued answer to the save question, carried as an int.
        QTest::addColumn<int>("answer");
        QTest::newRow("Evet") << int(Answer::Yes);
        QTest::newRow("Hayır") << int(Answer::No);
        QTest::newRow("İptal") << int(Answer::Cancel);
    }
    void unsavedVoucherAsks()
    {
        QFETCH(int, answer);
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        QPointer<TfCariTahsilat> v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        // Opened and left alone: nothing to ask.
        QVERIFY(!v->hasChanges());
        typeText(v->edTutar, u"100"_s);
        QVERIFY(v->hasChanges());
        rec.choices.push_back(Answer(answer));
        // Esc in the amount field closes the voucher and, with a typed amount, asks whether to
        // save.
        QTest::keyClick(v->edTutar, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rec.questions, QStringList{u"Değişiklikler kaydedilsin mi?"_s});
        // Only İptal keeps the voucher. Evet saves and closes, Hayır discards and closes.
        QCOMPARE(v.isNull(), Answer(answer) != Answer::Cancel);
        QCOMPARE(desk.called, Answer(answer) == Answer::Yes ? 1 : 0);
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), Answer(answer) == Answer::Yes ? 1 : 0);
        QCOMPARE(balances(), Answer(answer) == Answer::Yes ? u"C1=-100 TL=100"_s : QString());
        // Cancelling keeps the typed amount.
        if (v)
            QCOMPARE(v->edTutar->money(), money("100"));
        QVERIFY(rec.errors.isEmpty());
    }

    // "İncele" shows the operation; nothing in it takes an edit.
    void viewModeIsReadOnly()
    {
        // Saves a converted collection first, so the view has rates and a result to show.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        selectCode(v->edKhk, u"USD"_s);
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        desk.pressF2();
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(showVoucher(IslemKodu::CariTahsilat, desk.savedId, ScreenMode::View, desk.callback()));
        v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        // Each line edit must be read-only. The object name in the message says which one failed.
        for (QLineEdit *e :
             {static_cast<QLineEdit *>(v->edTutar), v->edAck, static_cast<QLineEdit *>(v->fC2C2C1->edFromKur),
              static_cast<QLineEdit *>(v->fC2C2C1->edToKur)})
            QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
        // The combos, the manual-result box and the rate's clear button are disabled rather than
        // read-only.
        QVERIFY(!v->edKht->isEnabled());
        QVERIFY(!v->edKhk->isEnabled());
        QVERIFY(v->edTarih->isReadOnly());
        QVERIFY(v->edSaat->isReadOnly());
        QVERIFY(!v->fC2C2C1->edManual->isEnabled());
        QVERIFY(!v->fC2C2C1->btFromKurCl->isEnabled());
        // Typing into the read-only amount changes neither its value nor the changed state.
        typeText(v->edTutar, u"5"_s);
        QCOMPARE(v->edTutar->money(), money("100"));
        QVERIFY(!v->hasChanges());
        // The save may have offered to keep the typed rate; closing the view asks nothing more.
        const qsizetype asked = rec.questions.size();
        v->btClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rec.questions.size(), asked);
        QVERIFY(!desk.top());
    }

    // The kind of operation gives the direction; a minus sign is refused with its reason.
    void negativeAmountRefused()
    {
        // A minus sign is refused at the field, then again at F2 with the field's own explanation.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        typeText(v->edTutar, u"-50"_s);
        // The typed "-50" is not valid input, so the field has no value rather than a negative
        // one.
        QVERIFY(!v->edTutar->isInputValid());
        QCOMPARE(v->edTutar->value(), std::nullopt);
        desk.pressF2();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(rec.errors.first().startsWith(MoneyEdit::negativeText()), qPrintable(rec.errors.first()));
        QCOMPARE(desk.top<TfCariTahsilat>(), v);
        QCOMPARE(recordCount(IslemKodu::CariTahsilat), 0);

        // A negative amount stored by another program cannot be saved again as it is.
        rec.clear();
        // The record is written straight through TOdmCariIslem, outside any screen, with a
        // negative amount and no ledger rows.
        TOdmCariIslem islem;
        const qint64 id = islem.KayitEkle(IslemKodu::Borclandir, 0, u"C1"_s, u"eski"_s, {}, {},
                                          QDate(2024, 1, 2), QTime(10, 0), -money("30"));
        QVERIFY(showVoucher(IslemKodu::Borclandir, id, ScreenMode::Change, desk.callback()));
        auto *b = desk.top<TfCariBorclandir>();
        QVERIFY(b);
        // The negative amount is loaded into the field as stored.
        QCOMPARE(b->edTutar->money(), -money("30"));
        // The save action is run directly, not through F2.
        b->acSaveExecute();
        // The refusal prefixes the field's explanation with a sentence about the minus sign.
        QCOMPARE(rec.errors, QStringList{u"Tutar eksi olamaz. "_s + MoneyEdit::negativeText()});
        QCOMPARE(record(IslemKodu::Borclandir, id).tutar, -money("30"));
        // The record keeps its stored -30 and no row is posted.
        QCOMPARE(carRows(), QStringList());
    }

    // Tab and Enter go from the amount to the rate the conversion needs, then to the description.
    void tabFromAmount_data()
    {
        // rate is the widget expected after the amount, or OnCode when no rate is needed. enter
        // chooses Return over Tab.
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rate"); // the focus target after the amount; OnCode: none
        QTest::addColumn<bool>("enter");
        QTest::newRow("first rate, Tab") << u"C1"_s << false << u"USD"_s << int(OnFirstRate) << false;
        QTest::newRow("first rate, Enter") << u"C1"_s << false << u"USD"_s << int(OnFirstRate) << true;
        // The EUR account C3 with the TL bank B1 needs only the second rate, so Return goes to it.
        QTest::newRow("second rate, Enter") << u"C3"_s << true << u"B1"_s << int(OnSecondRate) << true;
        QTest::newRow("no rate, Enter") << u"C1"_s << false << u"TL"_s << int(OnCode) << true;
    }
    void tabFromAmount()
    {
        QFETCH(QString, card);
        QFETCH(bool, bank);
        QFETCH(QString, code);
        QFETCH(int, rate);
        QFETCH(bool, enter);
        VOUCHER_DESK();
        // Focus is only tracked in an active window, so the desk must be active for the checks
        // below.
        QVERIFY(desk.active);
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, card), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        if (bank)
            v->edKht->setCurrentIndex(1);
        selectCode(v->edKhk, code);
        // The amount gets the cursor explicitly, so the first key goes to it.
        v->edTutar->setFocus(Qt::OtherFocusReason);
        typeText(v->edTutar, u"100"_s);
        const Qt::Key key = enter ? Qt::Key_Return : Qt::Key_Tab;
        // The key is sent to whatever holds the cursor, so the check below shows where the voucher
        // moved it.
        QTest::keyClick(QApplication::focusWidget(), key);
        if (rate != OnCode) {
            QCOMPARE(QApplication::focusWidget(), focusWidgetOf(v, rate));
            // A rate is typed, and the same key then goes on from the rate to the description.
            typeText(QApplication::focusWidget(), u"2"_s);
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QCOMPARE(QApplication::focusWidget(), v->edAck);
    }

    // Unticking "İşlem sonucunu kendim gireceğim" brings the panel's result back, and the voucher
    // shows and posts that result, not the one typed before.
    void untickedResultIsWhatIsSaved()
    {
        // Covers entering a result by hand, then unticking the manual box before saving.
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        selectCode(v->edKhk, u"USD"_s);
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        // The panel's result shows on the voucher with the comma and two decimals.
        QCOMPARE(v->edSonuc->text(), u"176,82"_s);
        v->fC2C2C1->edManual->click();
        // In manual mode the result typed into the panel replaces the computed one on the voucher.
        retype(v->fC2C2C1->edSonuc, u"180"_s);
        QCOMPARE(v->edSonuc->text(), u"180,00"_s);
        // Unticking leaves manual mode and recomputes from the rate, so the hand-typed 180 is
        // dropped.
        v->fC2C2C1->edManual->click();
        QVERIFY(!v->fC2C2C1->logic().manual());
        QCOMPARE(v->edSonuc->text(), u"176,82"_s);
        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        // The saved balances use the recomputed 176.82.
        QCOMPARE(balances(), u"C1=-176.82 USD=100"_s);
    }

    // An operation whose conversion text is empty, the save token alone, or damaged opens with the
    // settings' local currency (so the method follows the accounts); a damaged text is reported.
    void reopenWithoutReadableMeta_data()
    {
        // Each row gives the text written into the record's conversion column, and whether
        // reopening must report it as unreadable.
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("reported");
        QTest::newRow("empty") << QString() << false;
        // The save token alone is an operation without a conversion.
        QTest::newRow("token alone") << u"{\"kimlik\":\"0123456789abcdef0123456789abcdef\"}"_s << false;
        // Cut-off JSON cannot be parsed at all.
        QTest::newRow("damaged") << u"{\"f\":\"USD\",\"t\""_s << true;
        // Well-formed JSON that is not an object is reported as well.
        QTest::newRow("not an object") << u"[1,2]"_s << true;
    }
    void reopenWithoutReadableMeta()
    {
        QFETCH(QString, meta);
        QFETCH(bool, reported);
        VOUCHER_DESK();
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *v = desk.top<TfCariTahsilat>();
        selectCode(v->edKhk, u"USD"_s);
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"1,7682"_s);
        desk.pressF2();
        const qint64 id = desk.savedId;
        // The stored conversion text is overwritten after the save, so reopening has to cope with
        // it.
        be.exec(u"UPDATE carislem SET meta = "_s + quoteSql(meta) + u" WHERE id = "_s + QString::number(id));

        QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
        v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        QCOMPARE(rec.errors.size(), reported ? 1 : 0);
        if (reported)
            QVERIFY2(rec.errors.first().contains(u"döviz çevrim bilgisi okunamadı"_s),
                     qPrintable(rec.errors.first()));
        // The panel falls back to TL from the settings. With the USD box on a TL account, the
        // method needs the first rate only.
        QCOMPARE(v->fC2C2C1->YerelPB(), u"TL"_s);
        QCOMPARE(v->fC2C2C1->logic().FMethod, CevrimYontemi::YabanciYerel);
        QVERIFY(v->fC2C2C1->edFromKur->isVisible());
        QVERIFY(!v->fC2C2C1->edToKur->isVisible());
        // The amount is still taken from the record, not from the unreadable text.
        QCOMPARE(v->fC2C2C1->Tutar(), money("100"));
        typeText(v->fC2C2C1->edFromKur, u"1,8"_s);
        // With the new rate, 100 × 1.8 gives 180,00.
        QCOMPARE(v->edSonuc->text(), u"180,00"_s);
        desk.pressF2();
        // The count is unchanged, so the save reports nothing beyond the error given when the
        // voucher opened.
        QCOMPARE(rec.errors.size(), reported ? 1 : 0);
        QCOMPARE(balances(), u"C1=-180 USD=100"_s);
        // After the save, the stored conversion text again names the local currency.
        QVERIFY(record(IslemKodu::CariTahsilat, id).meta.contains(u"\"y\":\"TL\""_s));
    }

    // Two desks on one server: an operation changed or deleted at the other desk since this one
    // opened it is not overwritten; saving says so and offers the stored operation.
    void changedAtAnotherDesk_data()
    {
        // other tells what the second desk does. reload is the answer queued for the question
        // about the newer stored operation.
        QTest::addColumn<QString>("other"); // what the other desk does
        QTest::addColumn<bool>("reload");
        QTest::newRow("changed, reload") << u"change"_s << true;
        QTest::newRow("changed, keep mine") << u"change"_s << false;
        QTest::newRow("deleted") << u"delete"_s << false;
        // The other desk is writing the row right now: the locked look waits and then reports.
        QTest::newRow("being saved there") << u"hold"_s << false;
    }
    void changedAtAnotherDesk()
    {
        QFETCH(QString, other);
        QFETCH(bool, reload);
        // Uses a real Firebird server so that a second connection can change the row. The database
        // is created at the path and the data module is pointed at it.
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString path = server.databasePath(u"masalar.fdb"_s);
        createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        MessageRecorder rec;
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(path);
        DM().YPB = u"TL"_s;
        addCards();
        {
            Desk desk;
            QVERIFY(
                newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
            typeText(desk.top<TfCariTahsilat>()->edTutar, u"100"_s);
            desk.pressF2();
            const qint64 id = desk.savedId;
            QVERIFY(id > 0);
            QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
            auto *v = desk.top<TfCariTahsilat>();
            QVERIFY(v);
            retype(v->edTutar, u"150"_s);

            // The other desk, on its own connection: changes the description, or deletes the
            // operation with its movements, and commits.
            FbConnection otherDesk;
            otherDesk.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
            // For "hold", the transaction stays open and uncommitted, so the row is locked while
            // F2 runs.
            std::unique_ptr<FbTransaction> held;
            if (other == u"hold"_s) {
                held = std::make_unique<FbTransaction>(otherDesk);
                otherDesk.execute(*held,
                                  u"UPDATE carislem SET ack = 'yarım' WHERE id = "_s + QString::number(id));
            } else {
                FbTransaction tr(otherDesk);
                if (other == u"change"_s) {
                    otherDesk.execute(tr, u"UPDATE carislem SET ack = 'Öteki masa' WHERE id = "_s +
                                              QString::number(id));
                } else {
                    otherDesk.execute(tr, u"DELETE FROM carhrk WHERE srcid = "_s + QString::number(id));
                    otherDesk.execute(tr, u"DELETE FROM kashrk WHERE srcid = "_s + QString::number(id));
                    otherDesk.execute(tr, u"DELETE FROM carislem WHERE id = "_s + QString::number(id));
                }
                tr.commit();
            }
            // The answer is used only in the "change" rows, where the question is asked.
            rec.answers.push_back(reload);
            desk.pressF2();
            QCOMPARE(desk.top<TfCariTahsilat>(), v); // not saved, still open
            // In the locked case the save reports that another user is writing the record. Rolling
            // back releases the lock and leaves the first save's 100 in place.
            if (held) {
                QCOMPARE(rec.errors.size(), 1);
                QVERIFY2(rec.errors.first().startsWith(u"Kayıt şu anda başka bir kullanıcı tarafından "
                                                       "değiştiriliyor."_s),
                         qPrintable(rec.errors.first()));
                held->rollback();
                held.reset();
                QCOMPARE(record(IslemKodu::CariTahsilat, id).tutar, money("100"));
                QCOMPARE(balances(), u"C1=-100 TL=100"_s);
            } else if (other == u"delete"_s) {
                // A deleted operation is not written again, and no rows come back.
                QCOMPARE(rec.errors,
                         QStringList{u"Bu kayıt siz açtıktan sonra başka bir bilgisayarda silinmiş; "
                                     "değişiklikleriniz kaydedilmedi."_s});
                QCOMPARE(recordCount(IslemKodu::CariTahsilat), 0);
                QCOMPARE(carRows(), QStringList());
            } else {
                // The changed rows ask once. Until the user decides, the stored operation keeps
                // the other desk's description and the old amount.
                QCOMPARE(rec.questions.size(), 1);
                QVERIFY(rec.questions.first().startsWith(
                    u"Bu kayıt siz açtıktan sonra başka bir bilgisayarda değiştirilmiş"_s));
                QCOMPARE(record(IslemKodu::CariTahsilat, id).tutar, money("100"));
                QCOMPARE(record(IslemKodu::CariTahsilat, id).ack, u"Öteki masa"_s);
                // Reloading refills the voucher from the stored operation. Keeping mine leaves 150
                // on screen, and the next F2 writes over without asking again.
                if (reload) {
                    QCOMPARE(v->edTutar->money(), money("100"));
                    QCOMPARE(v->edAck->text(), u"Öteki masa"_s);
                } else {
                    QCOMPARE(v->edTutar->money(), money("150"));
                    desk.pressF2(); // seen: now it writes over
                    QCOMPARE(rec.questions.size(), 1);
                    QCOMPARE(record(IslemKodu::CariTahsilat, id).tutar, money("150"));
                    QCOMPARE(balances(), u"C1=-150 TL=150"_s);
                }
                QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            }
            // The second connection is released before the block ends.
            otherDesk.detach();
        }
        DMdb().close();
    }

    // A save whose commit on the server is cut off before the answer comes: the voucher asks the
    // book and says which it is. Saved, it closes as after any save; not saved, it stays open with
    // what the user typed, and F2 saves it, once.
    void commitCutOffAtTheVoucher_data()
    {
        // change saves a change of an existing operation rather than a new one. answerLost drops
        // the server's answer to the commit; otherwise the commit request itself is dropped, so
        // nothing is committed.
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answerLost"); // else the commit itself is lost
        QTest::newRow("new, answer lost") << false << true;
        QTest::newRow("new, commit lost") << false << false;
        QTest::newRow("change, answer lost") << true << true;
        QTest::newRow("change, commit lost") << true << false;
    }
    void commitCutOffAtTheVoucher()
    {
        QFETCH(bool, change);
        QFETCH(bool, answerLost);
        // The server is created on the first row and kept for the rest. cleanupTestCase releases
        // it.
        if (!m_server)
            m_server = std::make_unique<FbTestServer>();
        VEZA_REQUIRE_FB_SERVER(*m_server);
        // Each row gets a database of its own, kesik1.fdb, kesik2.fdb and so on, so the rows share
        // no data.
        const QString book = u"kesik%1.fdb"_s.arg(++m_books);
        // The book is reached through the relay, which can cut the link at a chosen request.
        RelayedServerBook served(*m_server, book);
        QVERIFY(served.isReady());
        TcpRelay &relay = served.relay();
        MessageRecorder rec;
        DM().YPB = u"TL"_s;
        addCards();
        // The commit timeout in the settings is set to 1000 ms, so a cut commit is noticed within
        // a second.
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Database/CommitTimeoutMs"_s, 1000);
        {
            Desk desk;
            QVERIFY(
                newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
            typeText(desk.top<TfCariTahsilat>()->edTutar, u"100"_s);
            // For a change, the first save goes through normally. The voucher is then reopened and
            // the amount retyped, so the cut hits the change.
            if (change) {
                desk.pressF2();
                QCOMPARE(desk.called, 1);
                QVERIFY(
                    showVoucher(IslemKodu::CariTahsilat, desk.savedId, ScreenMode::Change, desk.callback()));
                retype(desk.top<TfCariTahsilat>()->edTutar, u"150"_s);
            }
            // 0 for a new operation and 1 after the first save of a change. The callback count is
            // checked against it.
            const int calledBefore = desk.called;
            // The hook runs right before the commit and arms the relay to cut the next request,
            // which is the commit itself or its answer.
            DMdb().setBeforeCommit([&] {
                relay.cutAtNextRequest(answerLost ? TcpRelay::Cut::DropAnswer : TcpRelay::Cut::DropRequest);
            });
            desk.pressF2();
            // Information and errors are joined because a lost answer is reported as information
            // and a lost commit as an error.
            const QString said = (rec.infos + rec.errors).join(u'|');
            QVERIFY2(said.contains(u"bağlantı kesildi"_s), qPrintable(said));
            if (answerLost) {
                QCOMPARE(rec.infos.size(), 1);
                // When the book shows the operation as saved, the voucher calls back and closes as
                // after any save.
                QVERIFY2(rec.infos.first().endsWith(u"işlem kaydedilmiş."_s), qPrintable(said));
                QVERIFY(rec.errors.isEmpty());
                QCOMPARE(desk.called, calledBefore + 1);
                QVERIFY(!desk.top<TfCariTahsilat>()); // closed as after any save
            } else {
                QCOMPARE(rec.errors.size(), 1);
                QVERIFY2(
                    rec.errors.first().contains(u"işlem kaydedilmedi."_s) &&
                        rec.errors.first().endsWith(u"Fiş açık duruyor; yeniden kaydedebilirsiniz (F2)."_s),
                    qPrintable(said));
                auto *v = desk.top<TfCariTahsilat>();
                QVERIFY(v);
                // When the commit was lost, the book still holds the state from before this save:
                // nothing, or the first save's 100.
                QCOMPARE(v->edTutar->money(), money(change ? "150" : "100"));
                QCOMPARE(recordCount(IslemKodu::CariTahsilat), change ? 1 : 0);
                QCOMPARE(balances(), change ? u"C1=-100 TL=100"_s : QString());
                // Until the server notices the cut connection, its transaction holds the cards.
                QVERIFY(waitUntilAloneOnServer());
                rec.clear();
                // After the server has let go of the cut transaction, one more F2 saves exactly
                // once.
                desk.pressF2();
                QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
                QCOMPARE(desk.called, calledBefore + 1);
            }
            // Every row ends with one operation holding the final amount. For example, "change,
            // commit lost" ends at 150 after the second F2.
            QCOMPARE(recordCount(IslemKodu::CariTahsilat), 1);
            const QString amount = change ? u"150"_s : u"100"_s;
            QCOMPARE(balances(), u"C1=-%1 TL=%1"_s.arg(amount));
            QCOMPARE(record(IslemKodu::CariTahsilat, desk.savedId).tutar, money(qPrintable(amount)));
        }
    }

    // Releases the server shared by the rows of commitCutOffAtTheVoucher once all tests have run.
    void cleanupTestCase() { m_server.reset(); }

    void openerOddCases()
    {
        VOUCHER_DESK();
        // With this code, showVoucher returns true but only reports the message below, and no form
        // is left open.
        QVERIFY(showVoucher(65542, 5, ScreenMode::View, desk.callback()));
        QCOMPARE(rec.errors, QStringList{u"**** işlemi nasıl yapılacak ?"_s});
        QVERIFY(desk.ws.frmlist().isEmpty());
        rec.errors.clear();

        // A record that is gone leaves nothing open.
        QVERIFY(!showVoucher(IslemKodu::CariTahsilat, 999999, ScreenMode::Change, desk.callback()));
        QCOMPARE(rec.errors, QStringList{u"İşlem kaydı bulunamadı."_s});
        // Deferred deletes are flushed before the form list is checked, so any form deleted after
        // the failed load is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(desk.ws.frmlist().isEmpty());
        rec.errors.clear();

        // The ALT box opens a cash transfer whose account and name fields show that box.
        const qint64 box = cardId(TfFis::CardKind::Kasa, u"ALT"_s);
        QVERIFY(newVoucher(box, IslemKodu::KasaDegisim, desk.callback()));
        auto *v = desk.top<TfHesapIslemFisi>();
        QVERIFY(v);
        QCOMPARE(v->caption(), u"Aktarım Ekle"_s);
        QCOMPARE(v->edCarKod->text(), u"ALT"_s);
        QCOMPARE(v->edAdi->text(), u"ALTIN"_s);
        // The desk's form list holds only this voucher's caption.
        QCOMPARE(desk.ws.GetFormList(), u"Aktarım Ekle"_s);
        QVERIFY(rec.errors.isEmpty());
    }

private:
    std::unique_ptr<FbTestServer> m_server; // for the cases that cut the link to a server
    // Incremented once per row of commitCutOffAtTheVoucher to name that row's database.
    int m_books = 0;
};

// Runs the test object through the project's test main. The moc file is included for the Q_OBJECT
// class defined in this source.
VEZA_TEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"

using namespace Qt::StringLiterals;

#include "TestSupport.h"
#include "VoucherTestSupport.h"
#include "rates/RateBook.h"
#include "shell/UiMessageService.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/TfCariVirman.h"
#include "vouchers/TfHesapIslemFisi.h"

#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Rates that follow the user: a new voucher's conversion panel gets the rate in force on its
// date, on the side the operation table names, marked as proposed; a rate typed over it is
// offered to be kept for that day; a reopened operation keeps its own rate; with no rate known
// the voucher is as it always was.
namespace {

const QDate kMonday(2026, 12, 7); // four weekdays before kFriday
const QDate kFriday(2026, 12, 11);
const QDate kSunday(2026, 12, 13);

// The book's rates: none but Thursday's and Friday's, the seed of 2012 removed.
void rates()
{
    RateBook::setRate(u"USD"_s, QDate(2026, 12, 10), money("42.5"), money("42.6"));
    RateBook::setRate(u"USD"_s, kFriday, money("42.6870"), money("42.7639"));
    RateBook::setRate(u"EUR"_s, kFriday, money("49.9702"), money("50.0603"));
}

} // namespace

#define RATES_DESK(kind)                                                                                     \
    MessageRecorder rec;                                                                                     \
    TestBackend be{kind};                                                                                    \
    if (!be.isReady())                                                                                       \
        VEZA_SKIP(qPrintable(be.errorString()));                                                             \
    DM().YPB = u"TL"_s;                                                                                      \
    be.exec(u"delete from doviz"_s);                                                                         \
    addCards();                                                                                              \
    Desk desk

class TestProposedRates : public QObject
{
    Q_OBJECT

    // A new voucher of `code` for current account `card` with the counter-account `khk`, dated.
    template <class T>
    T *start(Desk &desk, int code, const QString &card, const QString &khk, const QDate &date)
    {
        const TfFis::CardKind kind =
            islemModulu(code) == IslemModulu::Kasa ? TfFis::CardKind::Kasa : TfFis::CardKind::Cari;
        if (!newVoucher(cardId(kind, card), code, desk.callback()))
            return nullptr;
        auto *v = desk.top<T>();
        if (!v)
            return nullptr;
        selectCode(v->edKhk, khk);
        v->edTarih->setDate(date);
        return v;
    }

private slots:
    void initTestCase() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // 100 USD into the USD cash box from a TL customer: the buying rate of the day in force.
    void usdCollection_data()
    {
        addBackendColumn();
        addBackendRows("collection");
    }
    void usdCollection()
    {
        QFETCH(int, backend);
        RATES_DESK(TestBackend::Kind(backend));
        rates();
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kSunday);
        QVERIFY(v);
        TfC2C2C *panel = v->fC2C2C1;
        QCOMPARE(panel->FromKur(), money("42.687"));
        QVERIFY(panel->isProposed(C2C2CLogic::Field::FromKur));
        QVERIFY(panel->lbOneri->isVisibleTo(panel));
        QCOMPARE(panel->lbOneri->text(), u"Önerilen kur: USD alış kuru, 11.12.2026"_s);
        QCOMPARE(panel->edFromKur->text(), u"42,6870"_s);
        typeText(v->edTutar, u"100"_s);
        QCOMPARE(v->edSonuc->money(), money("4268.7"));
        desk.pressF2();
        QCOMPARE(desk.called, 1);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QVERIFY(rec.questions.isEmpty()); // nothing typed by hand, nothing stale
        const Record r = record(IslemKodu::CariTahsilat, desk.savedId);
        QVERIFY(r.meta.contains(u"\"fk\":\"42.687\""_s));
        QCOMPARE(balances(), u"C1=-4268.7 USD=100"_s);
    }

    // A payment goes out: the selling rate.
    void paymentSells()
    {
        RATES_DESK(TestBackend::Firebird);
        rates();
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariOdeme, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->FromKur(), money("42.7639"));
        QCOMPARE(v->fC2C2C1->lbOneri->text(), u"Önerilen kur: USD satış kuru, 11.12.2026"_s);
    }

    // EUR to USD: the euro given at its buying rate, the dollar taken at its selling rate.
    void eurToUsd_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<int>("code");
        for (int k : {0, 1}) {
            const QByteArray be = TestBackend::kindName(TestBackend::Kind(k)).toLatin1();
            QTest::newRow(("current-account transfer@" + be).constData()) << k << IslemKodu::CariVirman;
            QTest::newRow(("cash exchange@" + be).constData()) << k << IslemKodu::KasaDegisim;
        }
    }
    void eurToUsd()
    {
        QFETCH(int, backend);
        QFETCH(int, code);
        RATES_DESK(TestBackend::Kind(backend));
        rates();
        TfKarsiHesapliFis *v =
            code == IslemKodu::CariVirman
                ? static_cast<TfKarsiHesapliFis *>(start<TfCariVirman>(desk, code, u"C3"_s, u"C2"_s, kFriday))
                : start<TfHesapIslemFisi>(desk, code, u"EUR"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        TfC2C2C *panel = v->fC2C2C1;
        QCOMPARE(panel->FromPB(), u"EUR"_s);
        QCOMPARE(panel->ToPB(), u"USD"_s);
        QCOMPARE(panel->FromKur(), money("49.9702"));
        QCOMPARE(panel->ToKur(), money("42.7639"));
        QVERIFY(panel->isProposed(C2C2CLogic::Field::FromKur) && panel->isProposed(C2C2CLogic::Field::ToKur));
        QCOMPARE(panel->lbOneri->text(),
                 u"Önerilen kur: EUR alış kuru, 11.12.2026; USD satış kuru, 11.12.2026"_s);
        typeText(v->edTutar, u"100"_s);
        // 100 × 49.9702 ÷ 42.7639 = 116.8514… cut to 116.85; 4997.02 TL between.
        QCOMPARE(panel->Sonuc(), money("116.85"));
        QCOMPARE(panel->YpbSonuc(), money("4997.02"));

        // Overwritten: the mark goes, and after the save the typed rate is offered for the day.
        retype(panel->edToKur, u"43"_s);
        QVERIFY(!panel->isProposed(C2C2CLogic::Field::ToKur));
        QVERIFY(panel->isProposed(C2C2CLogic::Field::FromKur));
        QCOMPARE(panel->lbOneri->text(), u"Önerilen kur: EUR alış kuru, 11.12.2026"_s);
        rec.answers = {true};
        desk.pressF2();
        QCOMPARE(desk.called, 1);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(rec.questions.size(), 1);
        QCOMPARE(rec.questions.first(),
                 u"Elle girdiğiniz kur 11.12.2026 günü için döviz kurlarına kaydedilsin "
                 "mi?\r\nUSD satış kuru: 43,0000 (kayıtlı olan 42,7639 değişir)"_s);
        const std::optional<DailyRate> usd = RateBook::rateOn(u"USD"_s, kFriday);
        QCOMPARE(usd->satis, money("43"));
        QCOMPARE(usd->alis, money("42.687")); // the other side stays
    }

    // Typed over and not kept: the book does not change.
    void typedRateNotKept()
    {
        RATES_DESK(TestBackend::Firebird);
        rates();
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kSunday);
        QVERIFY(v);
        typeText(v->edTutar, u"100"_s);
        retype(v->fC2C2C1->edFromKur, u"42,9"_s);
        QVERIFY(!v->fC2C2C1->lbOneri->isVisibleTo(v->fC2C2C1));
        rec.answers = {false};
        desk.pressF2();
        QCOMPARE(desk.called, 1);
        QCOMPARE(rec.questions.size(), 1);
        QVERIFY(rec.questions.first().startsWith(u"Elle girdiğiniz kur 13.12.2026 günü için"_s));
        QVERIFY(!RateBook::rateOn(u"USD"_s, kSunday));
        QCOMPARE(balances(), u"C1=-4290 USD=100"_s);
    }

    // The date decides: another day's rate replaces a proposal, never a typed rate.
    void followsTheDate()
    {
        RATES_DESK(TestBackend::Firebird);
        rates();
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->FromKur(), money("42.687"));
        v->edTarih->setDate(QDate(2026, 12, 10));
        QCOMPARE(v->fC2C2C1->FromKur(), money("42.5"));
        // Before any rate: the proposal goes, the field is empty as before.
        v->edTarih->setDate(QDate(2026, 12, 1));
        QCOMPARE(v->fC2C2C1->FromKur(), Money());
        QVERIFY(!v->fC2C2C1->isProposed(C2C2CLogic::Field::FromKur));
        v->edTarih->setDate(kFriday);
        retype(v->fC2C2C1->edFromKur, u"41"_s);
        v->edTarih->setDate(QDate(2026, 12, 10));
        QCOMPARE(v->fC2C2C1->FromKur(), money("41"));
        // Another cash box, another currency: a rate the user typed is still the user's.
        selectCode(v->edKhk, u"EUR"_s);
        QCOMPARE(v->fC2C2C1->FromPB(), u"EUR"_s);
        QCOMPARE(v->fC2C2C1->FromKur(), money("41"));
        QVERIFY(rec.errors.isEmpty());
    }

    // A reopened operation shows the rate it was saved with, whatever the book holds since.
    void reopenedKeepsItsRate_data()
    {
        addBackendColumn();
        addBackendRows("reopened");
    }
    void reopenedKeepsItsRate()
    {
        QFETCH(int, backend);
        RATES_DESK(TestBackend::Kind(backend));
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->FromKur(), Money()); // no rate yet
        typeText(v->edTutar, u"100"_s);
        typeText(v->fC2C2C1->edFromKur, u"40"_s);
        desk.pressF2(); // the offer to keep 40 is answered No
        QCOMPARE(desk.called, 1);
        const qint64 id = desk.savedId;
        const QString meta = record(IslemKodu::CariTahsilat, id).meta;
        rates(); // Friday's rate is now 42.6870

        QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
        auto *again = desk.top<TfCariTahsilat>();
        QVERIFY(again);
        QCOMPARE(again->fC2C2C1->FromKur(), money("40"));
        QVERIFY(!again->fC2C2C1->isProposed(C2C2CLogic::Field::FromKur));
        QVERIFY(!again->fC2C2C1->lbOneri->isVisibleTo(again->fC2C2C1));
        again->edTarih->setDate(QDate(2026, 12, 10));
        QCOMPARE(again->fC2C2C1->FromKur(), money("40"));
        again->edTarih->setDate(kFriday);
        rec.questions.clear();
        desk.pressF2();
        QCOMPARE(desk.called, 2);
        QVERIFY(rec.questions.isEmpty());
        QCOMPARE(record(IslemKodu::CariTahsilat, id).meta, meta);
        QCOMPARE(RateBook::rateOn(u"USD"_s, kFriday)->alis, money("42.687"));
        QVERIFY(rec.errors.isEmpty());
    }

    // No rate to propose: none known, only the sample rates of 2012 a new book holds, or one older
    // than seven weekdays before the voucher's date. The field stays empty and the save asks for
    // a rate, as always; no question can let a hurried Enter post 100 USD at the rate of 2012.
    void noRateProposed_data()
    {
        QTest::addColumn<QDate>("rate"); // the book's only USD rate; invalid: the seed of 2012
        QTest::addColumn<bool>("seed");
        QTest::newRow("none") << QDate() << false;
        QTest::newRow("the samples of 2012") << QDate() << true;
        QTest::newRow("eight weekdays old") << QDate(2026, 12, 1) << false;
    }
    void noRateProposed()
    {
        QFETCH(QDate, rate);
        QFETCH(bool, seed);
        MessageRecorder rec;
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        DM().YPB = u"TL"_s;
        if (!seed)
            be.exec(u"delete from doviz"_s);
        if (rate.isValid())
            RateBook::setRate(u"USD"_s, rate, money("42.1"), money("42.2"));
        addCards();
        Desk desk;
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->FromKur(), Money());
        QVERIFY(!v->fC2C2C1->isProposed(C2C2CLogic::Field::FromKur));
        QVERIFY(!v->fC2C2C1->lbOneri->isVisibleTo(v->fC2C2C1));
        typeText(v->edTutar, u"100"_s);
        rec.answers = {true, true}; // a hurried Yes to whatever is asked
        desk.pressF2();
        QCOMPARE(desk.called, 0);
        QCOMPARE(rec.errors,
                 QStringList{u"Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s});
        QVERIFY(rec.questions.isEmpty());
        QCOMPARE(balances(), QString());
    }

    // A rate of the last seven weekdays but older than the previous one is proposed, shown as
    // old, and saving with it is confirmed first, with "Hayır" as the answer Enter gives.
    void staleProposalIsConfirmed()
    {
        RATES_DESK(TestBackend::Firebird);
        RateBook::setRate(u"USD"_s, kMonday, money("42.1"), money("42.2"));
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        QCOMPARE(v->fC2C2C1->FromKur(), money("42.1"));
        QVERIFY(v->fC2C2C1->lbOneri->text().contains(u"USD alış kuru, 07.12.2026 (eski kur"_s));
        typeText(v->edTutar, u"100"_s);
        rec.answers = {false};
        desk.pressF2();
        QCOMPARE(desk.called, 0);
        const QString question = u"Önerilen USD alış kuru (42,1000) 07.12.2026 tarihli; işlem tarihi "
                                 "11.12.2026. Bu kurla kaydedilsin mi?"_s;
        QCOMPARE(rec.questions, QStringList{question});
        QCOMPARE(rec.defaultNo, QStringList{question});
        QCOMPARE(QApplication::focusWidget(), v->fC2C2C1->edFromKur);
        rec.answers = {true};
        desk.pressF2();
        QCOMPARE(desk.called, 1);
        QCOMPARE(balances(), u"C1=-4210 USD=100"_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // The same question in a real box: Enter presses "Hayır", and nothing is saved.
    void hurriedEnterSavesNothing()
    {
        RATES_DESK(TestBackend::Firebird);
        RateBook::setRate(u"USD"_s, kMonday, money("42.1"), money("42.2"));
        auto *v = start<TfCariTahsilat>(desk, IslemKodu::CariTahsilat, u"C1"_s, u"USD"_s, kFriday);
        QVERIFY(v);
        typeText(v->edTutar, u"100"_s);
        UiMessageService ui;
        IMessageService *previous = setMessageService(&ui);
        QStringList boxes; // each box's text, then its buttons with the one under Enter starred
        QTimer enter;
        connect(&enter, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QStringList buttons;
            for (QAbstractButton *b : box->buttons())
                buttons << b->text() + (b == box->defaultButton() ? u"*"_s : QString());
            buttons.sort();
            boxes << box->text() + u" ["_s + buttons.join(u' ') + u']';
            QTest::keyClick(box, Qt::Key_Return);
        });
        enter.start(20);
        desk.pressF2();
        enter.stop();
        setMessageService(previous);
        QCOMPARE(boxes,
                 QStringList{u"Önerilen USD alış kuru (42,1000) 07.12.2026 tarihli; işlem tarihi 11.12.2026. "
                             "Bu kurla kaydedilsin mi? [Evet Hayır*]"_s});
        QCOMPARE(desk.called, 0);
        QCOMPARE(balances(), QString());
        QVERIFY(rec.errors.isEmpty());
    }
};

VEZA_TEST_MAIN(TestProposedRates)
#include "tst_proposed_rates.moc"

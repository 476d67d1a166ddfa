/*
 * Drives every operation code in the code table through its voucher screen on each test back-end.
 * The data function builds one row per back-end and case, and fails if a table code has no case.
 * Each row enters 100 and saves, reopens in view mode, changes the amount to 80 and saves, then
 * deletes. After each step the stored record, the three ledgers and the balance line are checked.
 * The expected texts carry %T and %S placeholders that fill() resolves for that step's amounts.
 */
#include "TestMain.h"
#include "VoucherTestSupport.h"
#include "codes/IslemKodlari.h"
#include "posting/IslemlerCRUD.h"
#include "vouchers/TfKarsiHesapliFis.h"

#include <QTest>
#include <algorithm>

// Every operation code of the code table through its voucher on both back-ends: entered and
// saved, reopened in view mode, changed and saved again, then deleted, with the ledgers and
// balances checked after each step.
class TestVoucherRoundTrip : public QObject
{
    Q_OBJECT

    // %T is the amount typed, %S the amount posted on the other side.
    static QStringList fill(QStringList rows, const QString &t, const QString &s)
    {
        // QString::replace returns the string itself, so both placeholders are replaced in place
        // in each row.
        for (QString &r : rows)
            r.replace(u"%T"_s, t).replace(u"%S"_s, s);
        // The expected rows end up sorted whatever order a case lists them in; for code 65541 with
        // s=176.82, the rows become "C1 176.82 0 ilk" before "C2 100 0 ilk".
        rows.sort();
        return rows;
    }

private slots:
    // Columns car, kas and ban hold the expected ledger rows, and bakiye holds the expected
    // balance line. An empty list means that ledger stays empty for the code.
    void roundTrip_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("s1"); // posted on the other side for 100
        QTest::addColumn<QString>("s2"); // … and for 80
        QTest::addColumn<QStringList>("car");
        QTest::addColumn<QStringList>("kas");
        QTest::addColumn<QStringList>("ban");
        QTest::addColumn<QString>("bakiye");

        // The card kinds are stored as int because the kind column is an int column.
        const int cari = int(TfFis::CardKind::Cari), kasa = int(TfFis::CardKind::Kasa),
                  banka = int(TfFis::CardKind::Banka);
        struct Case
        {
            int code, kind;
            QString own, counter, rate, s1, s2;
            QStringList car, kas, ban;
            QString bakiye;
        };
        // Cases with a rate post the typed amount times the rate on the other side; 100 × 1,7682
        // gives s1 = 176.82, and s2 is the figure expected for 80. Cases with a same-currency
        // counter post the typed amount itself, so s1 and s2 are 100 and 80. Codes 65538 and 65539
        // have one side only, so %S is never used.
        const Case cases[] = {
            {65537,
             cari,
             u"C1"_s,
             {},
             {},
             u"100"_s,
             u"80"_s,
             {u"C1 0 %S ilk"_s},
             {u"TL %T 0 Ali Şahin - ilk"_s},
             {},
             u"C1=-%S TL=%T"_s},
            {65540,
             cari,
             u"C1"_s,
             u"B1"_s,
             {},
             u"100"_s,
             u"80"_s,
             {u"C1 %S 0 ilk"_s},
             {},
             {u"B1 0 %T Ali Şahin - ilk"_s},
             u"C1=%S B1=-%T"_s},
            {65538, cari, u"C1"_s, {}, {}, {}, {}, {u"C1 %T 0 ilk"_s}, {}, {}, u"C1=%T"_s},
            {65539, cari, u"C1"_s, {}, {}, {}, {}, {u"C1 0 %T ilk"_s}, {}, {}, u"C1=-%T"_s},
            {65541,
             cari,
             u"C2"_s,
             u"C1"_s,
             u"1,7682"_s,
             u"176.82"_s,
             u"141.45"_s,
             {u"C2 0 %T ilk"_s, u"C1 %S 0 ilk"_s},
             {},
             {},
             u"C1=%S C2=-%T"_s},
            {65793, kasa, u"TL"_s, {}, {}, u"100"_s, u"80"_s, {}, {u"TL %T 0 ilk"_s}, {}, u"TL=%T"_s},
            {65794, kasa, u"TL"_s, {}, {}, u"100"_s, u"80"_s, {}, {u"TL 0 %T ilk"_s}, {}, u"TL=-%T"_s},
            {65795,
             kasa,
             u"USD"_s,
             u"TL"_s,
             u"1,7682"_s,
             u"176.82"_s,
             u"141.45"_s,
             {},
             {u"USD 0 %T ilk"_s, u"TL %S 0 ilk"_s},
             {},
             u"TL=%S USD=-%T"_s},
            {66049, banka, u"B1"_s, {}, {}, u"100"_s, u"80"_s, {}, {}, {u"B1 %T 0 ilk"_s}, u"B1=%T"_s},
            {66050, banka, u"B1"_s, {}, {}, u"100"_s, u"80"_s, {}, {}, {u"B1 0 %T ilk"_s}, u"B1=-%T"_s},
            {66051,
             banka,
             u"B1"_s,
             u"B3"_s,
             {},
             u"100"_s,
             u"80"_s,
             {},
             {},
             {u"B1 0 %T ilk"_s, u"B3 %S 0 ilk"_s},
             u"B1=-%T B3=%S"_s},
        };
        // A code added to the table must come with its case here.
        for (const IslemTanimi &t : kIslemTanimlari) {
            // If a code in kIslemTanimlari has no case, the failure names that code.
            const bool covered = std::any_of(std::begin(cases), std::end(cases),
                                             [&](const Case &c) { return c.code == t.kod; });
            if (!covered)
                QTest::qFail(qPrintable(u"işlem kodu %1 için durum yok"_s.arg(t.kod)), __FILE__, __LINE__);
        }
        // Each case is repeated for every back-end, in rows named like "65541@" followed by the
        // back-end's kind name.
        for (const int backend : backendKinds()) {
            for (const Case &c : cases) {
                QTest::addRow("%d@%s", c.code, qPrintable(TestBackend::kindName(TestBackend::Kind(backend))))
                    << backend << c.code << c.kind << c.own << c.counter << c.rate << c.s1 << c.s2 << c.car
                    << c.kas << c.ban << c.bakiye;
            }
        }
    }

    void roundTrip()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, own);
        QFETCH(QString, counter);
        QFETCH(QString, rate);
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QStringList, car);
        QFETCH(QStringList, kas);
        QFETCH(QStringList, ban);
        QFETCH(QString, bakiye);
        MessageRecorder rec;
        VEZA_BACKEND(be);
        // The base currency is set to TL, the currency of the kasa card used by the cash codes.
        DM().YPB = u"TL"_s;
        // A book without rates: the rate is typed (rates proposed from the book:
        // tst_proposed_rates).
        be.exec(u"delete from doviz"_s);
        addCards();
        Desk desk;

        // Enter and save.
        QVERIFY(newVoucher(cardId(TfFis::CardKind(kind), own), code, desk.callback()));
        auto *v = desk.top();
        QVERIFY(v);
        QVERIFY(v->caption().endsWith(u" Ekle"_s));
        QCOMPARE(v->edCarKod->text(), own);
        auto *k = qobject_cast<TfKarsiHesapliFis *>(v);
        if (!counter.isEmpty()) {
            QVERIFY(k);
            // On a cari voucher, a counter starting with 'B' is a bank card, so the counter-kind
            // combo moves to index 1 before the code is chosen; banka vouchers such as 66051 keep
            // their default.
            if (counter.startsWith(u'B') && kind == int(TfFis::CardKind::Cari))
                k->edKht->setCurrentIndex(1);
            selectCode(k->edKhk, counter);
        }
        typeText(v->edTutar, u"100"_s);
        // Only the two cases with a counter carry a rate, so k has already been checked non-null
        // here.
        if (!rate.isEmpty())
            typeText(k->fC2C2C1->edFromKur, rate);
        typeText(v->edAck, u"ilk"_s);
        // A save runs the desk callback once, records the saved id and closes the voucher, so no
        // voucher is left on top.
        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 1);
        QVERIFY(!desk.top());
        const qint64 id = desk.savedId;
        QVERIFY(id > 0);
        Record r = record(code, id);
        QVERIFY(r.found);
        QCOMPARE(r.ikod, code);
        QCOMPARE(r.kod, own);
        QCOMPARE(r.tutar, money("100"));
        QCOMPARE(r.ack, u"ilk"_s);
        QCOMPARE(carRows(), fill(car, u"100"_s, s1));
        QCOMPARE(kasRows(), fill(kas, u"100"_s, s1));
        QCOMPARE(banRows(), fill(ban, u"100"_s, s1));
        // The balance template is wrapped in a one-item list so fill() can resolve it; "C1=%S
        // C2=-%T" becomes "C1=176.82 C2=-100".
        QCOMPARE(balances(), fill({bakiye}, u"100"_s, s1).constFirst());

        // View: the stored values, no save.
        QVERIFY(showVoucher(code, id, ScreenMode::View, desk.callback()));
        v = desk.top();
        QVERIFY(v);
        QVERIFY(v->caption().endsWith(u" İncele"_s));
        QCOMPARE(v->edTutar->money(), money("100"));
        QCOMPARE(v->edAck->text(), u"ilk"_s);
        // View mode shows the stored values but offers no save.
        QVERIFY(!v->acSave->isEnabled());
        if (!counter.isEmpty())
            QCOMPARE(qobject_cast<TfKarsiHesapliFis *>(v)->edKhk->currentText(), counter);
        v->btClose->click();
        // Processing deferred deletions lets any deletion queued by the close run before
        // desk.top() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!desk.top());

        // Change and save again: the posting is replaced, the balances follow.
        QVERIFY(showVoucher(code, id, ScreenMode::Change, desk.callback()));
        v = desk.top();
        QVERIFY(v);
        QVERIFY(v->caption().endsWith(u" Değiştir"_s));
        retype(v->edTutar, u"80"_s);
        desk.pressF2();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(desk.called, 2);
        // A change keeps the same id, and recordCount shows it replaced the record rather than
        // adding a second one.
        QCOMPARE(desk.savedId, id);
        r = record(code, id);
        QCOMPARE(r.ikod, code);
        QCOMPARE(r.tutar, money("80"));
        QCOMPARE(recordCount(code), 1);
        QCOMPARE(carRows(), fill(car, u"80"_s, s2));
        QCOMPARE(kasRows(), fill(kas, u"80"_s, s2));
        QCOMPARE(banRows(), fill(ban, u"80"_s, s2));
        QCOMPARE(balances(), fill({bakiye}, u"80"_s, s2).constFirst());

        // Delete: the reversal takes every row and balance back, and the record goes.
        rec.answers.push_back(true);
        QVERIFY(deleteOperation(code, id, desk.callback()));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QVERIFY(!record(code, id).found);
        QCOMPARE(carRows(), QStringList());
        QCOMPARE(kasRows(), QStringList());
        QCOMPARE(banRows(), QStringList());
        // After the reversal, no balance line is left at all.
        QCOMPARE(balances(), QString());
    }
};

// The macro supplies main() for this test class.
VEZA_TEST_MAIN(TestVoucherRoundTrip)
#include "tst_vouchers_roundtrip.moc"

using namespace Qt::StringLiterals;

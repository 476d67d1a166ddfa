#include "ConsistencyCheck.h"
#include "TestSupport.h"
#include "VoucherTestSupport.h"
#include "vouchers/TfCariTahsilat.h"

#include <QTest>

// Changing operations that were saved already, through the voucher screens.
class TestVoucherEdits : public QObject
{
    Q_OBJECT

private slots:
    // A change that breaks off on the phone, then the voucher closed without saving again: the
    // operation is as it was before the change, not half old and half new.
    void closingAfterFailedPhoneEdit_data()
    {
        QTest::addColumn<int>("breakAt");
        QTest::addColumn<bool>("converted");     // the stored operation came in through the USD box
        QTest::addColumn<bool>("downAtClosing"); // the phone is still away when the voucher closes
        for (int n : {2, 4, 6, 9, 11}) {
            QTest::addRow("after %d requests", n) << n << false << false;
            QTest::addRow("converted, after %d requests", n) << n << true << false;
        }
        QTest::addRow("phone away at closing") << 6 << false << true;
    }
    void closingAfterFailedPhoneEdit()
    {
        QFETCH(int, breakAt);
        QFETCH(bool, converted);
        QFETCH(bool, downAtClosing);
        MessageRecorder rec;
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        DM().YPB = u"TL"_s;
        be.exec(u"delete from doviz"_s); // every rate is typed
        addCards();
        Desk desk;
        QVERIFY(newVoucher(cardId(TfFis::CardKind::Cari, u"C1"_s), IslemKodu::CariTahsilat, desk.callback()));
        auto *fresh = desk.top<TfCariTahsilat>();
        if (converted)
            selectCode(fresh->edKhk, u"USD"_s);
        typeText(fresh->edTutar, u"100"_s);
        if (converted)
            typeText(fresh->fC2C2C1->edFromKur, u"30"_s);
        typeText(fresh->edAck, u"peşin"_s);
        desk.pressF2();
        const qint64 id = desk.savedId;
        QVERIFY2(id > 0, qPrintable(rec.errors.join(u'|') + rec.questions.join(u'|')));
        const Record before = record(IslemKodu::CariTahsilat, id);
        const QStringList carBefore = carRows(), kasBefore = kasRows();
        const QString balancesBefore = balances();
        QCOMPARE(balancesBefore, converted ? u"C1=-3000 USD=100"_s : u"C1=-100 TL=100"_s);

        QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
        QPointer<TfCariTahsilat> v = desk.top<TfCariTahsilat>();
        QVERIFY(v);
        v->edKht->setCurrentIndex(1); // "Banka Hesabı": B1, in TL as the account
        QCOMPARE(v->edKhk->currentText(), u"B1"_s);
        retype(v->edTutar, u"150"_s);
        rec.clear();
        QVERIFY(be.phone()->setFault(u"close-mid-answer"_s, breakAt));
        desk.pressF2();
        QVERIFY(be.phone()->setFault(u"none"_s));
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY2(rec.errors.last().contains(u"değişiklikten önceki hâline"_s), qPrintable(rec.errors.last()));
        QCOMPARE(desk.top<TfCariTahsilat>(), v.data());

        rec.clear();
        rec.choices.push_back(Answer::No);
        if (downAtClosing)
            QVERIFY(be.phone()->setFault(u"no-greeting"_s));
        v->btClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v);
        if (downAtClosing) {
            // Told how to complete it; once the phone answers, opening the operation and saving
            // it makes it whole, as the record now holds it.
            QVERIFY(be.phone()->setFault(u"none"_s));
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY2(rec.errors.first().contains(u"İşlem Ara'dan açıp yeniden kaydetmek"_s),
                     qPrintable(rec.errors.first()));
            rec.clear();
            QVERIFY(showVoucher(IslemKodu::CariTahsilat, id, ScreenMode::Change, desk.callback()));
            QVERIFY(desk.top<TfCariTahsilat>());
            desk.pressF2();
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QVERIFY(!desk.top());
            QCOMPARE(record(IslemKodu::CariTahsilat, id).tutar, money("150"));
            QCOMPARE(kasRows(), QStringList());
            QCOMPARE(balances(), u"C1=-150 B1=150"_s);
            QCOMPARE(wholeBookFaults(), QString());
            return;
        }
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        const Record after = record(IslemKodu::CariTahsilat, id);
        QVERIFY(after.found);
        QCOMPARE(after.tutar, before.tutar);
        QCOMPARE(after.kht, before.kht);
        QCOMPARE(after.khk, before.khk);
        QCOMPARE(after.meta, before.meta);
        QCOMPARE(after.zaman, before.zaman);
        QCOMPARE(carRows(), carBefore);
        QCOMPARE(kasRows(), kasBefore);
        QCOMPARE(banRows(), QStringList());
        QCOMPARE(balances(), balancesBefore);
        QCOMPARE(wholeBookFaults(), QString());
        // Told what stands now.
        QCOMPARE(rec.infos.size(), 1);
        QVERIFY2(rec.infos.first().contains(u"geri alındı"_s), qPrintable(rec.infos.first()));
        QCOMPARE(desk.called, 1); // the first save only
    }
};

VEZA_TEST_MAIN(TestVoucherEdits)
#include "tst_voucheredits.moc"

using namespace Qt::StringLiterals;

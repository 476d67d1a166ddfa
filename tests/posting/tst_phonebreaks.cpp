#include "ConsistencyCheck.h"
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DbError.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "posting/IslemKaydi.h"
#include "posting/IslemlerCRUD.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Money tl(int whole)
{
    return Money::fromWhole(whole);
}

IslemKaydi collection(int amount)
{
    IslemKaydi k;
    k.posting.IKod = IslemKodu::CariTahsilat;
    k.posting.ATutar = tl(amount);
    k.posting.ASonuc = tl(amount);
    k.posting.ACarKod = u"C1"_s;
    k.posting.ACarAd = u"Ayşe Çınar"_s;
    k.posting.AAck = u"tahsilat"_s;
    k.posting.edKhk = u"TL"_s;
    k.posting.edKht = KarsiHesapTuru::Kasa;
    k.kht = KarsiHesapTuru::Kasa;
    k.tarih = QDate(2013, 1, 5);
    k.saat = QTime(9, 7, 3);
    return k;
}

IslemKaydi debitNote(int amount)
{
    IslemKaydi k = collection(amount);
    k.posting.IKod = IslemKodu::Borclandir;
    k.posting.edKhk.clear();
    k.posting.AAck = u"fatura"_s;
    return k;
}

int records()
{
    TOdmCariIslem islem;
    islem.GetAll();
    return islem.RecordCount();
}

} // namespace

// A phone link broken at every request of a save, a change, a debit note and a deletion, with
// every kind of break, then the same action done again once the phone behaves.
class TestPhoneBreaks : public QObject
{
    Q_OBJECT

private slots:
    void breakAndRepair_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fault");
        const QStringList faults{u"no-greeting"_s, u"close-after-greeting"_s, u"close-mid-answer"_s,
                                 u"garbage"_s, u"delay:1500"_s};
        for (const QString &a : {u"collection"_s, u"change"_s, u"debit note"_s, u"deletion"_s})
            for (const QString &f : faults)
                QTest::newRow(qPrintable(a + u" / "_s + f)) << a << f;
    }
    void breakAndRepair()
    {
        QFETCH(QString, action);
        QFETCH(QString, fault);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        // A delayed answer counts as lost once the wait is over.
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 500);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);

        // Each break point on a book of its own making: the operations of earlier points stay,
        // so every pass also proves that repairs leave other operations alone.
        int lastRun = -1;
        for (int n = 0; n < 40; ++n) {
            qint64 existing = 0;
            if (action != u"collection"_s && action != u"debit note"_s) {
                existing = islemKaydet(collection(100));
                QVERIFY(existing > 0);
            }
            const int before = records();
            rec.clear();
            QVERIFY(be.phone()->setFault(fault, n));
            KayitDurumu durum;
            bool done = false;
            const auto attempt = [&]() -> bool {
                if (action == u"collection"_s)
                    return islemKaydet(collection(60), 0, &durum) > 0;
                if (action == u"debit note"_s)
                    return islemKaydet(debitNote(45), 0, &durum) > 0;
                if (action == u"change"_s)
                    return islemKaydet(collection(80), existing, &durum) > 0;
                rec.answers.push_back(true);
                return deleteOperation(IslemKodu::CariTahsilat, existing, {});
            };
            done = attempt();
            QVERIFY(be.phone()->setFault(u"none"_s));
            if (done) {
                // The break came after the last request: the action went through whole.
                QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
                lastRun = n;
                QCOMPARE(wholeBookFaults(), QString());
                break;
            }
            QVERIFY(!rec.errors.isEmpty());
            // Told plainly that doing it again completes it.
            QVERIFY2(rec.errors.last().contains(u"yarım"_s), qPrintable(rec.errors.last()));
            rec.clear();
            QVERIFY2(attempt(), qPrintable(rec.errors.join(u'|')));
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(wholeBookFaults(), QString());
            // Nothing twice, nothing lost.
            const int expected =
                action == u"deletion"_s ? before - 1 : (action == u"change"_s ? before : before + 1);
            QCOMPARE(records(), expected);
        }
        QVERIFY2(lastRun > 0, "the action never went through");
    }

    // A change that breaks, then saved again with other values (the user changed their mind
    // meanwhile): the repeat also repairs the cards the broken attempt moved and no longer posts to.
    void changeRepeatedWithOtherValues_data()
    {
        QTest::addColumn<int>("breakAt");
        for (int n = 1; n <= 9; n += 2)
            QTest::addRow("after %d requests", n) << n;
    }
    void changeRepeatedWithOtherValues()
    {
        QFETCH(int, breakAt);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C2"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        TOdmBankaKartlar banka;
        QVERIFY(banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR1"_s) > 0);
        const qint64 id = islemKaydet(collection(100));
        QVERIFY(id > 0);

        // First: through the bank, 150; it breaks.
        IslemKaydi viaBank = collection(150);
        viaBank.posting.edKhk = u"B1"_s;
        viaBank.posting.edKht = KarsiHesapTuru::Banka;
        viaBank.kht = KarsiHesapTuru::Banka;
        KayitDurumu durum;
        QVERIFY(be.phone()->setFault(u"close-mid-answer"_s, breakAt));
        const qint64 first = islemKaydet(viaBank, id, &durum);
        QVERIFY(be.phone()->setFault(u"none"_s));
        QCOMPARE(first, qint64(-1));
        // Then: from the other account, in cash, 80.
        IslemKaydi otherAccount = collection(80);
        otherAccount.posting.ACarKod = u"C2"_s;
        rec.clear();
        QCOMPARE(islemKaydet(otherAccount, id, &durum), id);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(wholeBookFaults(), QString());
        QCOMPARE(records(), 1);
        TOdmCariKartlar c;
        QVERIFY(c.GetByKod(u"C1"_s));
        QCOMPARE(c.Bakiye(), Money());
        QVERIFY(c.GetByKod(u"C2"_s));
        QCOMPARE(c.Bakiye(), -tl(80));
        TOdmBankaKartlar b;
        QVERIFY(b.GetByKod(u"B1"_s));
        QCOMPARE(b.Bakiye(), Money());
    }

    // A voucher closed after a failed save removes what the save half-wrote and says so.
    void closingAfterABreakRemovesTheHalf_data()
    {
        QTest::addColumn<int>("breakAt");
        for (int n : {1, 3, 5, 7})
            QTest::addRow("after %d requests", n) << n;
    }
    void closingAfterABreakRemovesTheHalf()
    {
        QFETCH(int, breakAt);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        const qint64 kept = islemKaydet(collection(10));
        QVERIFY(kept > 0);
        QVERIFY(be.phone()->setFault(u"close-mid-answer"_s, breakAt));
        KayitDurumu durum;
        QCOMPARE(islemKaydet(collection(60), 0, &durum), -1);
        QVERIFY(durum.yarim);
        QVERIFY(be.phone()->setFault(u"none"_s));
        rec.clear();
        QVERIFY(yarimKaydiKaldir(IslemKodu::CariTahsilat, durum));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(wholeBookFaults(), QString());
        QCOMPARE(records(), 1); // the earlier operation stays
        TOdmCariKartlar c;
        QVERIFY(c.GetByKod(u"C1"_s));
        QCOMPARE(c.Bakiye(), -tl(10));
        // The record was written by the first request: the user is told what went and why.
        QVERIFY(!rec.infos.isEmpty());
        QVERIFY2(rec.infos.last().contains(u"kaldırıldı"_s), qPrintable(rec.infos.last()));
    }

    // An insert whose answer was lost, with an older operation of the same code, account, amount
    // and time already in the book: saving again, or closing the voucher, concerns the new
    // operation only. The older one was once taken over and rewritten, or removed, when the lost
    // insert had never been done.
    void lostInsertLeavesTheTwinAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("retry"); // saved again; otherwise the voucher is closed
        for (const QString &f :
             {u"close-after-greeting"_s, u"close-mid-answer"_s, u"garbage"_s, u"delay:1500"_s}) {
            QTest::newRow(qPrintable(f + u" / saved again"_s)) << f << true;
            QTest::newRow(qPrintable(f + u" / voucher closed"_s)) << f << false;
        }
    }
    void lostInsertLeavesTheTwinAlone()
    {
        QFETCH(QString, fault);
        QFETCH(bool, retry);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 500);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        IslemKaydi older = collection(60);
        older.posting.AAck = u"eski"_s;
        const qint64 twin = islemKaydet(older);
        QVERIFY(twin > 0);

        IslemKaydi newer = collection(60);
        newer.posting.AAck = u"yeni"_s;
        KayitDurumu durum;
        // The record's insert is the save's first request.
        QVERIFY(be.phone()->setFault(fault, 0));
        QCOMPARE(islemKaydet(newer, 0, &durum), -1);
        QVERIFY(be.phone()->setFault(u"none"_s));
        QVERIFY(durum.belirsizEkleme);
        rec.clear();
        if (retry)
            QVERIFY(islemKaydet(newer, 0, &durum) > 0);
        else
            QVERIFY(yarimKaydiKaldir(IslemKodu::CariTahsilat, durum));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

        TOdmCariIslem islem;
        QVERIFY2(islem.GetById(twin), "the older operation is gone");
        QCOMPARE(islem.Ack(), u"eski"_s);
        islem.GetAll();
        QStringList acks;
        for (islem.First(); islem.NotEof(); islem.Next())
            acks << islem.Ack();
        acks.sort();
        QCOMPARE(acks, retry ? QStringList({u"eski"_s, u"yeni"_s}) : QStringList{u"eski"_s});
        QVERIFY(cari.GetByKod(u"C1"_s));
        QCOMPARE(cari.Bakiye(), -tl(retry ? 120 : 60));
        QCOMPARE(wholeBookFaults(), QString());
    }

    // Closed gaps in what the phone tells: a movement count that fails is a failure.
    void failedCountIsNoZero()
    {
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(islemKaydet(collection(10)) > 0);
        QVERIFY(cari.GetByKod(u"C1"_s));
        for (const QString &fault : {u"garbage"_s, u"close-mid-answer"_s, u"no-greeting"_s}) {
            QVERIFY(be.phone()->setFault(fault));
            QVERIFY_THROWS_EXCEPTION(DbError, cari.GetHrkCount());
            QVERIFY(be.phone()->setFault(u"none"_s));
        }
        QCOMPARE(cari.GetHrkCount(), 1);
    }
};

VEZA_TEST_GUILESS_MAIN(TestPhoneBreaks)
#include "tst_phonebreaks.moc"

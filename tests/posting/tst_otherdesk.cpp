#include "ConsistencyCheck.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemlerCRUD.h"

#include <QTest>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Records like MessageRecorder, and lets a test act at the moment a statement is about to run
// (every statement is logged just before it goes to the database).
class StatementHook : public MessageRecorder
{
public:
    void logLine(const QString &line) override
    {
        MessageRecorder::logLine(line);
        if (onStatement)
            onStatement(line);
    }
    std::function<void(const QString &)> onStatement;
};

Money kartBakiyesi(const QString &kod)
{
    TOdmCariKartlar cari;
    return cari.GetByKod(kod) ? cari.Bakiye() : Money();
}

} // namespace

// Another desk on the same book writes the same operation while this one works on it: whatever
// the order, each operation ends whole and every balance equals its movements.
class TestOtherDesk : public QObject
{
    Q_OBJECT

private slots:
    // This desk deletes a collection; the other desk moves it to another account and commits
    // in between this desk's reading of its rows and their deletion.
    void deletionWhileTheOtherDeskChanges()
    {
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        StatementHook rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C4"_s, u"Öz İnşaat"_s, {}, {}, u"TL"_s) > 0);
        PostingArgs a;
        a.ATutar = Money::fromWhole(100);
        a.ASonuc = a.ATutar;
        a.ACarKod = u"C1"_s;
        a.ACarAd = u"Ali Şahin"_s;
        a.AAck = u"peşin"_s;
        a.edKhk = u"TL"_s;
        a.edKht = KarsiHesapTuru::Kasa;
        const qint64 id = save(IslemKodu::CariTahsilat, a);
        QVERIFY(id > 0);
        const QString sid = QString::number(id);

        // The other desk changes the operation as a voucher's save does: the record first, then
        // its current-account rows and the two balances, all in one transaction.
        FbConnection otherDesk;
        otherDesk.attach(be.databasePath(), u"plok"_s, u"plok"_s);
        bool acted = false, refused = false;
        rec.onStatement = [&](const QString &line) {
            if (acted || !line.contains(u"delete from carhrk"_s))
                return;
            acted = true;
            FbTransaction tr(otherDesk);
            try {
                otherDesk.execute(tr, u"UPDATE carislem SET carkod = 'C4' WHERE id = "_s + sid);
                otherDesk.execute(tr,
                                  u"DELETE FROM carhrk WHERE srcid = "_s + sid + u" AND srcmdl = 65537"_s);
                otherDesk.execute(tr,
                                  u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, borc, alck, ack) "
                                  "VALUES (gen_id(IDG, 1), 65537, "_s +
                                      sid + u", '2013-01-05 09:07:03', 'C4', 0, 100, 'peşin')"_s);
                otherDesk.execute(
                    tr, u"UPDATE carkart SET bakiye = coalesce(bakiye, 0) + 100 WHERE carkod = 'C1'"_s);
                otherDesk.execute(
                    tr, u"UPDATE carkart SET bakiye = coalesce(bakiye, 0) - 100 WHERE carkod = 'C4'"_s);
                tr.commit();
            } catch (const DbError &) {
                // This desk holds the operation: the other desk's save waits (retries) for it.
                tr.rollback();
                refused = true;
            }
        };
        rec.answers.push_back(true);
        const bool deleted = deleteOperation(IslemKodu::CariTahsilat, id, {});
        rec.onStatement = {};
        otherDesk.detach();
        QVERIFY(acted);

        const QStringList faults = consistencyFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Either the deletion went whole, or it gave way to the change and said so.
        TOdmCariIslem islem;
        if (deleted) {
            QVERIFY(!islem.GetById(id));
            QCOMPARE(kartBakiyesi(u"C1"_s), Money());
            QCOMPARE(kartBakiyesi(u"C4"_s), Money());
        } else {
            QVERIFY(!refused);
            QVERIFY(!rec.errors.isEmpty());
            QVERIFY(islem.GetById(id));
            QCOMPARE(kartBakiyesi(u"C4"_s), -Money::fromWhole(100));
        }
    }

    // Two desks on one phone book, which has no transactions: the other desk saves a whole
    // collection to the same account and cash box just before each of this desk's statements in
    // turn. However the requests interleave, both operations stay whole and every balance equals
    // its movements: no desk's balance keeps a value read before the other desk's rows came in.
    void phoneDesksInterleaved_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("collection") << u"collection"_s;
        QTest::newRow("change") << u"change"_s;
        QTest::newRow("deletion") << u"deletion"_s;
    }
    void phoneDesksInterleaved()
    {
        QFETCH(QString, action);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        StatementHook rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        const auto collection = [](int amount) {
            PostingArgs a;
            a.ATutar = Money::fromWhole(amount);
            a.ASonuc = a.ATutar;
            a.ACarKod = u"C1"_s;
            a.ACarAd = u"Ali Şahin"_s;
            a.AAck = u"peşin"_s;
            a.edKhk = u"TL"_s;
            a.edKht = KarsiHesapTuru::Kasa;
            return a;
        };
        int records = 0;
        bool interleaved = true;
        for (int at = 1; interleaved; ++at) {
            qint64 existing = 0;
            if (action != u"collection"_s) {
                existing = save(IslemKodu::CariTahsilat, collection(100));
                QVERIFY(existing > 0);
                ++records;
            }
            // The other desk's save runs while this desk is between two requests, as a second
            // desk's requests reach the phone between this one's.
            int statements = 0;
            interleaved = false;
            std::function<void(const QString &)> &hookSlot = rec.onStatement;
            hookSlot = [&](const QString &) {
                if (++statements != at)
                    return;
                interleaved = true;
                const auto hook = std::exchange(hookSlot, {});
                QVERIFY(save(IslemKodu::CariTahsilat, collection(7)) > 0);
                hookSlot = hook;
            };
            bool done = false;
            if (action == u"collection"_s) {
                done = save(IslemKodu::CariTahsilat, collection(60)) > 0;
                ++records;
            } else if (action == u"change"_s) {
                done = save(IslemKodu::CariTahsilat, collection(80), existing) == existing;
            } else {
                rec.answers.push_back(true);
                done = deleteOperation(IslemKodu::CariTahsilat, existing, {});
                --records;
            }
            rec.onStatement = {};
            QVERIFY2(done, qPrintable(rec.errors.join(u'|')));
            if (interleaved)
                ++records;
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(wholeBookFaults(), QString());
            TOdmCariIslem islem;
            islem.GetAll();
            QCOMPARE(islem.RecordCount(), records); // nothing lost
        }
    }
};

VEZA_TEST_GUILESS_MAIN(TestOtherDesk)
#include "tst_otherdesk.moc"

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
};

VEZA_TEST_GUILESS_MAIN(TestOtherDesk)
#include "tst_otherdesk.moc"

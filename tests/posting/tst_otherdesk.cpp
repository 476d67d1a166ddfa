#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "ledger/CurrencyRules.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmHrkCount.h"
#include "posting/IslemlerCRUD.h"
#include "posting/WriteUnit.h"

#include <QTest>
#include <functional>
#include <memory>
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

    // This desk deletes or renames a currency on a server while another desk saves a card in
    // it: whichever holds the currency first, the other waits for it, and no card is left in a
    // currency the book no longer has.
    void currencyChangeMeetsACardSave_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("cardFirst"); // the card save began before this desk's change
        QTest::newRow("deleted while a card is saved") << false << false;
        QTest::newRow("deleted after a card save began") << false << true;
        QTest::newRow("renamed while a card is saved") << true << false;
        QTest::newRow("renamed after a card save began") << true << true;
    }
    void currencyChangeMeetsACardSave()
    {
        QFETCH(bool, rename);
        QFETCH(bool, cardFirst);
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        StatementHook rec;
        const QString db = server.databasePath(u"kur.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        qint64 newId = 0;
        QVERIFY(CurrencyRules::add(u"GBP"_s, u"İNGİLİZ STERLİNİ"_s, 5, false, &newId).isEmpty());
        const qint64 id = newId;

        FbConnection otherDesk;
        otherDesk.attach(db, u"plok"_s, u"plok"_s);
        std::unique_ptr<FbTransaction> save; // the other desk's card save while it is under way
        QStringList met;                     // what the other desk met, in order
        // A card save as the card screens make it: the currency read with a lock, then the card.
        auto beginCardSave = [&] {
            save = std::make_unique<FbTransaction>(otherDesk);
            try {
                ResultSet rs;
                otherDesk.select(*save, u"SELECT id FROM pb WHERE pbkod = 'GBP' WITH LOCK"_s, rs);
                if (rs.rowCount() == 0) {
                    save.reset();
                    met << u"no currency"_s;
                    return;
                }
                otherDesk.execute(*save, u"INSERT INTO carkart (id, carkod, adi, pb, bakiye) "
                                         "VALUES (gen_id(IDG, 1), 'C9', 'Londra Ltd', 'GBP', 0)"_s);
                met << u"card written"_s;
            } catch (const DbError &) {
                save.reset(); // rolled back: its unit tries again later
                met << u"waits"_s;
            }
        };
        auto endCardSave = [&] {
            if (save) {
                save->commit();
                save.reset();
                met << u"saved"_s;
            }
        };

        if (cardFirst) {
            beginCardSave();
            QCOMPARE(met, QStringList{u"card written"_s});
            // This desk's change meets the held currency and tries again: the card is saved meanwhile.
            rec.onStatement = [&](const QString &line) {
                if (line.contains(u"tekrar deneniyor"_s))
                    endCardSave();
            };
        } else {
            // The other desk saves its card the moment this desk is about to act.
            const QString act = rename ? u"UPDATE pb SET"_s : u"delete from pb"_s;
            rec.onStatement = [&](const QString &line) {
                if (met.isEmpty() && line.contains(act)) {
                    beginCardSave();
                    endCardSave();
                }
            };
        }
        QString refusal;
        try {
            refusal = rename ? CurrencyRules::change(id, u"GBX"_s, u"İNGİLİZ STERLİNİ"_s, 5, false)
                             : CurrencyRules::remove(id);
        } catch (const DbError &e) {
            refusal = u"DbError: "_s + e.message();
        }
        rec.onStatement = {};
        endCardSave();
        if (!cardFirst) {
            // The waiting card save tries again once this desk is done.
            beginCardSave();
            endCardSave();
        }
        save.reset();
        otherDesk.detach();

        TOdmHrkCount count;
        QCOMPARE(count.GetCountWhere(u"carkart"_s, u"pb not in (select pbkod from pb)"_s), 0);
        if (cardFirst) {
            QCOMPARE(refusal, rename ? u"GBP kullanımda, kodu değiştirilemez: 1 cari hesap kartı."_s
                                     : u"GBP kullanımda, silinemez: 1 cari hesap kartı."_s);
            QCOMPARE(met, (QStringList{u"card written"_s, u"saved"_s}));
            QCOMPARE(count.GetCountWhere(u"pb"_s, u"pbkod = 'GBP'"_s), 1);
        } else {
            QCOMPARE(refusal, QString());
            QCOMPARE(met, (QStringList{u"waits"_s, u"no currency"_s}));
            QCOMPARE(count.GetCountWhere(u"pb"_s, u"pbkod = 'GBX'"_s), rename ? 1 : 0);
            QCOMPARE(count.GetCountWhere(u"carkart"_s, u"carkod = 'C9'"_s), 0);
        }
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }

    // The other way round: this desk saves a card in a currency another desk is deleting. The
    // save waits for the deletion, then finds the currency gone and says so.
    void cardSaveMeetsACurrencyDeletion()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        StatementHook rec;
        const QString db = server.databasePath(u"kart.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        QVERIFY(CurrencyRules::add(u"GBP"_s, u"İNGİLİZ STERLİNİ"_s, 5, false).isEmpty());

        FbConnection otherDesk;
        otherDesk.attach(db, u"plok"_s, u"plok"_s);
        auto deletion = std::make_unique<FbTransaction>(otherDesk);
        // The deletion as the currency screen makes it: locked, found unused, deleted.
        ResultSet rs;
        otherDesk.select(*deletion, u"SELECT id FROM pb WHERE pbkod = 'GBP' WITH LOCK"_s, rs);
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(otherDesk.execute(*deletion, u"DELETE FROM pb WHERE pbkod = 'GBP'"_s), 1);
        int retries = 0;
        rec.onStatement = [&](const QString &line) {
            if (line.contains(u"tekrar deneniyor"_s) && ++retries == 1) {
                deletion->commit();
                deletion.reset();
            }
        };
        TOdmCariKartlar cari;
        const bool saved = runUnit([&] { cari.KayitEkle(u"C9"_s, u"Londra Ltd"_s, {}, {}, u"GBP"_s); });
        rec.onStatement = {};
        deletion.reset();
        otherDesk.detach();

        QVERIFY(!saved);
        QCOMPARE(retries, 1);
        QCOMPARE(rec.errors,
                 QStringList{u"GBP para birimi tanımlı değil (başka bir bilgisayarda silinmiş ya da "
                             "kodu değiştirilmiş olabilir); kart kaydedilmedi."_s});
        TOdmHrkCount count;
        QCOMPARE(count.GetCountWhere(u"carkart"_s, u"carkod = 'C9'"_s), 0);
        QCOMPARE(count.GetCountWhere(u"pb"_s, u"pbkod = 'GBP'"_s), 0);
        DMdb().close();
        DMdb().setDatabaseName(QString());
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

/*
 * Golden tests for posting operations on both back-ends. Each case saves an operation, reads back
 * the current, cash and bank ledgers as sorted text rows along with the non-zero card balances,
 * and compares them with expected text. addCards seeds the cards, args builds the PostingArgs for
 * a case, and snapshot gathers the rows and balances into one Ledgers value. After each save the
 * same values are saved again under the returned id and then deleted, so every case also checks
 * that re-posting replaces rows and that deleting reverses everything. The other slots cover a
 * changed counter account or amount, bundle edge cases, a rollback in the middle of a posting on
 * Firebird, and a dropped phone link.
 */
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/IslemlerCRUD.h"
#include "posting/TBundle.h"
#include "posting/WriteUnit.h"

#include <QTest>

namespace {

// Takes the parsed value straight from the result, so callers must pass text that parses, such as
// "176.82".
Money m(const char *text)
{
    return Money::parseSql(QString::fromLatin1(text)).value();
}

// The accounts every case starts from: two current accounts, the seed cash boxes, two banks.
void addCards()
{
    // Only current accounts and banks are added here. The cash boxes the cases use, TL and USD,
    // come from the seed data.
    TOdmCariKartlar cari;
    cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s);
    cari.KayitEkle(u"C2"_s, u"Veli Ltd"_s, {}, {}, u"USD"_s);
    TOdmBankaKartlar banka;
    banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR1"_s);
    banka.KayitEkle(u"B2"_s, u"Garanti"_s, u"USD"_s, u"TR2"_s);
}

// Only the fields the golden cases vary are filled from parameters. The fixed name and description
// are why the expected cash and bank rows read "Ali Şahin - açıklama" while current-account rows
// read just "açıklama".
PostingArgs args(const char *tutar, const char *sonuc, const QString &kod, const QString &khk, int kht)
{
    PostingArgs a;
    a.ATutar = m(tutar);
    a.ASonuc = m(sonuc);
    a.ACarKod = kod;
    a.ACarAd = u"Ali Şahin"_s;
    a.AAck = u"açıklama"_s;
    a.edKhk = khk;
    a.edKht = kht;
    return a;
}

// A ledger as sorted "code borc alck description" lines, and the cards' balances.
QStringList rows(TOdmHrk &&model)
{
    // GetAll loads every row before the First/NotEof/Next walk. Sorting afterwards makes the
    // comparison independent of the order in which the back-end returns rows.
    model.GetAll();
    QStringList out;
    for (model.First(); model.NotEof(); model.Next())
        out << model.Kodu() + u' ' + model.Borc().toSql() + u' ' + model.Alck().toSql() + u' ' + model.Ack();
    out.sort();
    return out;
}

QString balances()
{
    QStringList out;
    auto collect = [&](TOdmKartlar &&k) {
        k.GetAll();
        for (k.First(); k.NotEof(); k.Next()) {
            // Zero balances are left out. A card the case never touched, or one a delete brought
            // back to zero, adds nothing, so a fully reversed book gives an empty string.
            if (!k.Bakiye().isZero())
                out << k.Kodu() + u'=' + k.Bakiye().toSql();
        }
    };
    // Current accounts come first, then cash, then banks, which is the order the expected strings
    // use, as in "C1=-176.82 USD=100".
    collect(TOdmCariKartlar());
    collect(TOdmKasaKartlar());
    collect(TOdmBankaKartlar());
    return out.join(u' ');
}

// One snapshot of the book: the three sorted row lists plus the joined non-zero balances, which
// the tests compare field by field.
struct Ledgers
{
    QStringList car, kas, ban;
    QString bakiye;
};

Ledgers snapshot()
{
    return {rows(TOdmCariKartHrk()), rows(TOdmKasaKartHrk()), rows(TOdmBankaKartHrk()), balances()};
}

} // namespace

// golden_data builds rows for backends 0 and 1. The last two slots build their own Firebird or
// Phone backend and skip when it is not ready.
class TestPosting : public QObject
{
    Q_OBJECT

private slots:
    // One row per operation code and back-end: the ledger rows and balances a posting leaves,
    // and that deleting the operation takes everything back.
    void golden_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("khk");
        QTest::addColumn<int>("kht");
        QTest::addColumn<QStringList>("car");
        QTest::addColumn<QStringList>("kas");
        QTest::addColumn<QStringList>("ban");
        QTest::addColumn<QString>("bakiye");
        // d is the description that current-account rows and single-ledger rows carry. cd is the
        // one the cash or bank row of a collection or payment gets: the name and the description
        // joined.
        const QString d = u"açıklama"_s, cd = u"Ali Şahin - açıklama"_s;
        struct Case
        {
            const char *name;
            int code;
            QString tutar, sonuc, kod, khk;
            int kht;
            QStringList car, kas, ban;
            QString bakiye;
        };
        // In "collection cash", 100 enters the USD box as borc while C1, a TL account, is credited
        // the converted 176.82, giving C1=-176.82 USD=100. In "payment bank", B2 pays out 10 and
        // C1 is debited 17.68.
        const QList<Case> cases{
            {"collection cash",
             65537,
             u"100"_s,
             u"176.82"_s,
             u"C1"_s,
             u"USD"_s,
             0,
             {u"C1 0 176.82 "_s + d},
             {u"USD 100 0 "_s + cd},
             {},
             u"C1=-176.82 USD=100"_s},
            {"collection bank",
             65537,
             u"50"_s,
             u"50"_s,
             u"C1"_s,
             u"B1"_s,
             1,
             {u"C1 0 50 "_s + d},
             {},
             {u"B1 50 0 "_s + cd},
             u"C1=-50 B1=50"_s},
            {"payment cash",
             65540,
             u"30"_s,
             u"30"_s,
             u"C1"_s,
             u"TL"_s,
             0,
             {u"C1 30 0 "_s + d},
             {u"TL 0 30 "_s + cd},
             {},
             u"C1=30 TL=-30"_s},
            {"payment bank",
             65540,
             u"10"_s,
             u"17.68"_s,
             u"C1"_s,
             u"B2"_s,
             1,
             {u"C1 17.68 0 "_s + d},
             {},
             {u"B2 0 10 "_s + cd},
             u"C1=17.68 B2=-10"_s},
            {"debit note",
             65538,
             u"12.34"_s,
             u"0"_s,
             u"C1"_s,
             QString(),
             0,
             {u"C1 12.34 0 "_s + d},
             {},
             {},
             u"C1=12.34"_s},
            {"credit note",
             65539,
             u"12.34"_s,
             u"0"_s,
             u"C1"_s,
             QString(),
             0,
             {u"C1 0 12.34 "_s + d},
             {},
             {},
             u"C1=-12.34"_s},
            {"transfer",
             65541,
             u"176.82"_s,
             u"100"_s,
             u"C1"_s,
             u"C2"_s,
             21,
             {u"C1 0 176.82 "_s + d, u"C2 100 0 "_s + d},
             {},
             {},
             u"C1=-176.82 C2=100"_s},
            {"cash collection",
             65793,
             u"5"_s,
             u"0"_s,
             u"TL"_s,
             QString(),
             21,
             {},
             {u"TL 5 0 "_s + d},
             {},
             u"TL=5"_s},
            {"cash payment",
             65794,
             u"5"_s,
             u"0"_s,
             u"TL"_s,
             QString(),
             21,
             {},
             {u"TL 0 5 "_s + d},
             {},
             u"TL=-5"_s},
            {"cash exchange",
             65795,
             u"176.82"_s,
             u"100"_s,
             u"TL"_s,
             u"USD"_s,
             21,
             {},
             {u"TL 0 176.82 "_s + d, u"USD 100 0 "_s + d},
             {},
             u"TL=-176.82 USD=100"_s},
            {"deposit", 66049, u"7"_s, u"0"_s, u"B1"_s, QString(), 21, {}, {}, {u"B1 7 0 "_s + d}, u"B1=7"_s},
            {"withdrawal",
             66050,
             u"7"_s,
             u"0"_s,
             u"B1"_s,
             QString(),
             21,
             {},
             {},
             {u"B1 0 7 "_s + d},
             u"B1=-7"_s},
            {"bank transfer",
             66051,
             u"176.82"_s,
             u"100"_s,
             u"B1"_s,
             u"B2"_s,
             21,
             {},
             {},
             {u"B1 0 176.82 "_s + d, u"B2 100 0 "_s + d},
             u"B1=-176.82 B2=100"_s},
        };
        // Every case runs against each back-end. Rows are named "case@kind" so a failure shows
        // both the operation and the back-end.
        for (int backend : {0, 1}) {
            for (const Case &c : cases) {
                const QByteArray name =
                    QByteArray(c.name) + '@' + TestBackend::kindName(TestBackend::Kind(backend)).toLatin1();
                QTest::newRow(name.constData()) << backend << c.code << c.tutar << c.sonuc << c.kod << c.khk
                                                << c.kht << c.car << c.kas << c.ban << c.bakiye;
            }
        }
    }
    void golden()
    {
        VEZA_BACKEND(be);
        QFETCH(int, code);
        QFETCH(QString, tutar);
        QFETCH(QString, sonuc);
        QFETCH(QString, kod);
        QFETCH(QString, khk);
        QFETCH(int, kht);
        QFETCH(QStringList, car);
        QFETCH(QStringList, kas);
        QFETCH(QStringList, ban);
        QFETCH(QString, bakiye);
        MessageRecorder rec;
        addCards();
        // Saved without an id, the operation must get a positive one; otherwise the recorded error
        // texts are shown.
        const qint64 id = save(code, args(tutar.toLatin1(), sonuc.toLatin1(), kod, khk, kht));
        QVERIFY2(id > 0, qPrintable(rec.errors.join(u'|')));
        const Ledgers after = snapshot();
        QCOMPARE(after.car, car);
        QCOMPARE(after.kas, kas);
        QCOMPARE(after.ban, ban);
        QCOMPARE(after.bakiye, bakiye);
        QVERIFY(rec.errors.isEmpty());

        // Re-posting the same values changes nothing.
        QVERIFY(save(code, args(tutar.toLatin1(), sonuc.toLatin1(), kod, khk, kht), id) == id);
        QCOMPARE(snapshot().bakiye, bakiye);

        // Queues a yes for the confirmation the delete asks for. The question text is checked
        // afterwards to have been asked exactly once.
        rec.answers.push_back(true);
        int called = 0;
        // After a confirmed delete, the callback must run once, with a null sender.
        QVERIFY(deleteOperation(code, id, [&](QObject *sender) {
            QVERIFY(!sender);
            ++called;
        }));
        QCOMPARE(called, 1);
        QCOMPARE(rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
        const Ledgers gone = snapshot();
        // No row is left in any ledger and every balance is back to zero, so the balance string is
        // empty.
        QVERIFY(gone.car.isEmpty() && gone.kas.isEmpty() && gone.ban.isEmpty());
        QCOMPARE(gone.bakiye, QString());
        TOdmCariIslem c;
        TOdmKasaIslem k;
        TOdmBankaIslem b;
        // The operation record is gone from all three operation tables, whichever one the code
        // stored it in.
        QVERIFY(!c.GetById(id) && !k.GetById(id) && !b.GetById(id));
        QVERIFY(rec.errors.isEmpty());
    }

    void reposting_data()
    {
        addBackendColumn();
        addBackendRows("reposting");
    }
    void reposting()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        addCards();
        // cash → bank: the cash row goes and the cash balance returns
        const qint64 id = save(65537, args("100", "100", u"C1"_s, u"TL"_s, 0));
        QCOMPARE(snapshot().bakiye, u"C1=-100 TL=100"_s);
        // Switching the counter account from the TL box to bank B1 under the same id removes the
        // cash row and moves the 100 onto B1.
        QCOMPARE(save(65537, args("100", "100", u"C1"_s, u"B1"_s, 1), id), id);
        Ledgers s = snapshot();
        QVERIFY(s.kas.isEmpty());
        QCOMPARE(s.ban, QStringList{u"B1 100 0 Ali Şahin - açıklama"_s});
        QCOMPARE(s.bakiye, u"C1=-100 B1=100"_s);

        // another account code: the old card gets its balance back
        QCOMPARE(save(65537, args("100", "100", u"C2"_s, u"B1"_s, 1), id), id);
        QCOMPARE(snapshot().bakiye, u"C2=-100 B1=100"_s);

        // only the amount of a transfer: exactly two rows with the new amounts
        const qint64 v = save(65541, args("100", "100", u"C1"_s, u"C2"_s, 21));
        QCOMPARE(save(65541, args("80", "45.5", u"C1"_s, u"C2"_s, 21), v), v);
        TOdmCariKartHrk hrk;
        // Only two current-account rows may carry this operation's code and id after the re-post,
        // not four.
        hrk.getBySrcMdlId(65541, v);
        QCOMPARE(hrk.RecordCount(), 2);
        QCOMPARE(snapshot().bakiye, u"C1=-80 C2=-54.5 B1=100"_s);

        // "No" changes nothing and calls nobody
        rec.answers.push_back(false);
        bool called = false;
        // A declined confirmation returns false, and neither the rows nor the callback are
        // touched.
        QVERIFY(!deleteOperation(65541, v, [&](QObject *) { called = true; }));
        QVERIFY(!called);
        QCOMPARE(snapshot().bakiye, u"C1=-80 C2=-54.5 B1=100"_s);

        rec.answers.push_back(true);
        // An unknown operation code fails with the message below, even with a yes queued for the
        // confirmation.
        QVERIFY(!deleteOperation(12345, v, {}));
        QCOMPARE(rec.errors, QStringList{u"Silinecek işlem türü bilinmiyor"_s});
    }

    void bundleEdges_data()
    {
        addBackendColumn();
        addBackendRows("bundles");
    }
    void bundleEdges()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        addCards();
        // A debit note replaces the current ledger only, even when rows with its code and id
        // stand in the cash ledger.
        TOdmKasaKartHrk kas;
        // Plants a cash-ledger row under the debit note's code and id 500. The debit note posted
        // below must leave it in place.
        kas.KayitEkle(65538, 500, u"2013-01-05 09:07:03"_s, u"TL"_s, u"yabancı"_s, m("1"), {});
        rec.log.clear();
        // Combining a bundle that has no rows, for an operation with none of its rows in this
        // ledger, must send no delete statement; the recorded SQL log shows this.
        CarHrkBundle(500, 65538).combine(); // empty, and the operation has no rows here
        QVERIFY2(!rec.log.join(u'\n').contains(u"delete from"_s), "an empty bundle issued a delete");
        PostingArgs a = args("3", "0", u"C1"_s, {}, 0);
        // A fixed id, code and time make postOperation address the same operation as the planted
        // row, inside runUnit.
        a.AId = 500;
        a.IKod = 65538;
        a.zaman = u"2013-01-05 09:07:03"_s;
        QVERIFY(runUnit([&] { QVERIFY(postOperation(a)); }));
        // The planted cash row is unchanged, because only the current ledger was replaced.
        QCOMPARE(rows(TOdmKasaKartHrk()), QStringList{u"TL 1 0 yabancı"_s});

        // A code without a card: the row is written, its balance effect skipped with the message.
        a.ACarKod = u"YOK"_s;
        QVERIFY(runUnit([&] { QVERIFY(postOperation(a)); }));
        QCOMPARE(rec.errors, QStringList{u"Cari Hesap Bulunamadı"_s});
        // The replaced ledger now holds YOK's row alone, so C1's earlier row of 3 is gone.
        QCOMPARE(rows(TOdmCariKartHrk()), QStringList{u"YOK 3 0 açıklama"_s});
        QCOMPARE(snapshot().bakiye, QString()); // C1's 3 went back when its row was replaced
    }

    // An error in the middle of a posting leaves the database exactly as it was.
    void firebirdRollsBackMidPosting()
    {
        // Built directly rather than from a data row, so this slot runs on Firebird only and skips
        // when that server is not ready.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        addCards();
        const qint64 id = save(65537, args("100", "100", u"C1"_s, u"TL"_s, 0));
        const Ledgers before = snapshot();
        // The cash row's code is longer than the column holds: the engine refuses it after the
        // current-account row and both balances were already written inside the unit.
        QCOMPARE(save(65537, args("60", "60", u"C2"_s, u"KASA-KODU-COK-UZUN"_s, 0), id), -1);
        QCOMPARE(rec.errors.size(), 1);
        const Ledgers after = snapshot();
        QCOMPARE(after.car, before.car);
        QCOMPARE(after.kas, before.kas);
        QCOMPARE(after.bakiye, before.bakiye);
        TOdmCariIslem islem;
        // The operation record still names C1 and 100, so its update rolled back together with the
        // ledger rows and balances.
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Kodu(), u"C1"_s); // the record change went back too
        QCOMPARE(islem.Tutar(), m("100"));
        // No write unit may stay open after the failure.
        QCOMPARE(DMdb().unitDepth(), 0);
    }

    // The phone dropping the connection in the middle of a posting stops it with the link's message.
    void phoneDropStopsPosting()
    {
        // Runs on the phone back-end only, and skips when its link is not ready.
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        // A dropped connection can be set up only on a phone server that the test controls.
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        addCards();
        QVERIFY(be.phone()->setFault(u"close-after-greeting"_s, 4)); // record, then a few steps
        QCOMPARE(save(65537, args("100", "100", u"C1"_s, u"TL"_s, 0)), -1);
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY(rec.errors.first().startsWith(u"Sunucu bağlantısı bulunamadı."_s));
        // The error count is taken while the link is still broken. It must not grow once the fault
        // is cleared, which shows the posting did not carry on.
        const int shown = rec.errors.size();
        QVERIFY(be.phone()->setFault(u"none"_s));
        QCOMPARE(rec.errors.size(), shown); // nothing ran after the failed step
    }
};

VEZA_TEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"

using namespace Qt::StringLiterals;

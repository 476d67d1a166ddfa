#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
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
#include "posting/IslemKodlari.h"
#include "posting/IslemlerCRUD.h"
#include "posting/TBundle.h"
#include "posting/WriteUnit.h"

#include <QtTest>

namespace {

Money m(const char *text)
{
    return Money::parseSql(QString::fromLatin1(text)).value();
}

// The accounts every case starts from: two current accounts, the seed cash boxes, two banks.
void addCards()
{
    TOdmCariKartlar cari;
    cari.KayitEkle(u"C1"_qs, u"Ali Şahin"_qs, {}, {}, u"TL"_qs);
    cari.KayitEkle(u"C2"_qs, u"Veli Ltd"_qs, {}, {}, u"USD"_qs);
    TOdmBankaKartlar banka;
    banka.KayitEkle(u"B1"_qs, u"Ziraat"_qs, u"TL"_qs, u"TR1"_qs);
    banka.KayitEkle(u"B2"_qs, u"Garanti"_qs, u"USD"_qs, u"TR2"_qs);
}

PostingArgs args(const char *tutar, const char *sonuc, const QString &kod, const QString &khk, int kht)
{
    PostingArgs a;
    a.ATutar = m(tutar);
    a.ASonuc = m(sonuc);
    a.ACarKod = kod;
    a.ACarAd = u"Ali Şahin"_qs;
    a.AAck = u"açıklama"_qs;
    a.edKhk = khk;
    a.edKht = kht;
    return a;
}

// A ledger as sorted "code borc alck description" lines, and the cards' balances.
QStringList rows(TOdmHrk &&model)
{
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
            if (!k.Bakiye().isZero())
                out << k.Kodu() + u'=' + k.Bakiye().toSql();
        }
    };
    collect(TOdmCariKartlar());
    collect(TOdmKasaKartlar());
    collect(TOdmBankaKartlar());
    return out.join(u' ');
}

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
        const QString d = u"açıklama"_qs, cd = u"Ali Şahin - açıklama"_qs;
        struct Case
        {
            const char *name;
            int code;
            QString tutar, sonuc, kod, khk;
            int kht;
            QStringList car, kas, ban;
            QString bakiye;
        };
        const QList<Case> cases{
            {"collection cash",
             65537,
             u"100"_qs,
             u"176.82"_qs,
             u"C1"_qs,
             u"USD"_qs,
             0,
             {u"C1 0 176.82 "_qs + d},
             {u"USD 100 0 "_qs + cd},
             {},
             u"C1=-176.82 USD=100"_qs},
            {"collection bank",
             65537,
             u"50"_qs,
             u"50"_qs,
             u"C1"_qs,
             u"B1"_qs,
             1,
             {u"C1 0 50 "_qs + d},
             {},
             {u"B1 50 0 "_qs + cd},
             u"C1=-50 B1=50"_qs},
            {"payment cash",
             65540,
             u"30"_qs,
             u"30"_qs,
             u"C1"_qs,
             u"TL"_qs,
             0,
             {u"C1 30 0 "_qs + d},
             {u"TL 0 30 "_qs + cd},
             {},
             u"C1=30 TL=-30"_qs},
            {"payment bank",
             65540,
             u"10"_qs,
             u"17.68"_qs,
             u"C1"_qs,
             u"B2"_qs,
             1,
             {u"C1 17.68 0 "_qs + d},
             {},
             {u"B2 0 10 "_qs + cd},
             u"C1=17.68 B2=-10"_qs},
            {"debit note",
             65538,
             u"12.34"_qs,
             u"0"_qs,
             u"C1"_qs,
             QString(),
             0,
             {u"C1 12.34 0 "_qs + d},
             {},
             {},
             u"C1=12.34"_qs},
            {"credit note",
             65539,
             u"12.34"_qs,
             u"0"_qs,
             u"C1"_qs,
             QString(),
             0,
             {u"C1 0 12.34 "_qs + d},
             {},
             {},
             u"C1=-12.34"_qs},
            {"transfer",
             65541,
             u"176.82"_qs,
             u"100"_qs,
             u"C1"_qs,
             u"C2"_qs,
             21,
             {u"C1 0 176.82 "_qs + d, u"C2 100 0 "_qs + d},
             {},
             {},
             u"C1=-176.82 C2=100"_qs},
            {"cash collection",
             65793,
             u"5"_qs,
             u"0"_qs,
             u"TL"_qs,
             QString(),
             21,
             {},
             {u"TL 5 0 "_qs + d},
             {},
             u"TL=5"_qs},
            {"cash payment",
             65794,
             u"5"_qs,
             u"0"_qs,
             u"TL"_qs,
             QString(),
             21,
             {},
             {u"TL 0 5 "_qs + d},
             {},
             u"TL=-5"_qs},
            {"cash exchange",
             65795,
             u"176.82"_qs,
             u"100"_qs,
             u"TL"_qs,
             u"USD"_qs,
             21,
             {},
             {u"TL 0 176.82 "_qs + d, u"USD 100 0 "_qs + d},
             {},
             u"TL=-176.82 USD=100"_qs},
            {"deposit",
             66049,
             u"7"_qs,
             u"0"_qs,
             u"B1"_qs,
             QString(),
             21,
             {},
             {},
             {u"B1 7 0 "_qs + d},
             u"B1=7"_qs},
            {"withdrawal",
             66050,
             u"7"_qs,
             u"0"_qs,
             u"B1"_qs,
             QString(),
             21,
             {},
             {},
             {u"B1 0 7 "_qs + d},
             u"B1=-7"_qs},
            {"bank transfer",
             66051,
             u"176.82"_qs,
             u"100"_qs,
             u"B1"_qs,
             u"B2"_qs,
             21,
             {},
             {},
             {u"B1 0 176.82 "_qs + d, u"B2 100 0 "_qs + d},
             u"B1=-176.82 B2=100"_qs},
        };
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

        rec.answers.push_back(true);
        int called = 0;
        QVERIFY(deleteOperation(code, id, [&](QObject *sender) {
            QVERIFY(!sender);
            ++called;
        }));
        QCOMPARE(called, 1);
        QCOMPARE(rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_qs});
        const Ledgers gone = snapshot();
        QVERIFY(gone.car.isEmpty() && gone.kas.isEmpty() && gone.ban.isEmpty());
        QCOMPARE(gone.bakiye, QString());
        TOdmCariIslem c;
        TOdmKasaIslem k;
        TOdmBankaIslem b;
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
        const qint64 id = save(65537, args("100", "100", u"C1"_qs, u"TL"_qs, 0));
        QCOMPARE(snapshot().bakiye, u"C1=-100 TL=100"_qs);
        QCOMPARE(save(65537, args("100", "100", u"C1"_qs, u"B1"_qs, 1), id), id);
        Ledgers s = snapshot();
        QVERIFY(s.kas.isEmpty());
        QCOMPARE(s.ban, QStringList{u"B1 100 0 Ali Şahin - açıklama"_qs});
        QCOMPARE(s.bakiye, u"C1=-100 B1=100"_qs);

        // another account code: the old card gets its balance back
        QCOMPARE(save(65537, args("100", "100", u"C2"_qs, u"B1"_qs, 1), id), id);
        QCOMPARE(snapshot().bakiye, u"C2=-100 B1=100"_qs);

        // only the amount of a transfer: exactly two rows with the new amounts
        const qint64 v = save(65541, args("100", "100", u"C1"_qs, u"C2"_qs, 21));
        QCOMPARE(save(65541, args("80", "45.5", u"C1"_qs, u"C2"_qs, 21), v), v);
        TOdmCariKartHrk hrk;
        hrk.getBySrcMdlId(65541, v);
        QCOMPARE(hrk.RecordCount(), 2);
        QCOMPARE(snapshot().bakiye, u"C1=-80 C2=-54.5 B1=100"_qs);

        // "No" changes nothing and calls nobody
        rec.answers.push_back(false);
        bool called = false;
        QVERIFY(!deleteOperation(65541, v, [&](QObject *) { called = true; }));
        QVERIFY(!called);
        QCOMPARE(snapshot().bakiye, u"C1=-80 C2=-54.5 B1=100"_qs);

        rec.answers.push_back(true);
        QVERIFY(!deleteOperation(12345, v, {}));
        QCOMPARE(rec.errors, QStringList{u"Silinecek işlem türü bilinmiyor"_qs});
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
        kas.KayitEkle(65538, 500, u"2013-01-05 09:07:03"_qs, u"TL"_qs, u"yabancı"_qs, m("1"), {});
        rec.log.clear();
        CarHrkBundle(500, 65538).combine(); // empty, and the operation has no rows here
        QVERIFY2(!rec.log.join(u'\n').contains(u"delete from"_qs), "an empty bundle issued a delete");
        PostingArgs a = args("3", "0", u"C1"_qs, {}, 0);
        a.AId = 500;
        a.IKod = 65538;
        a.zaman = u"2013-01-05 09:07:03"_qs;
        QVERIFY(runUnit([&] { CariHesapIslemlerCRUD::doBorclandirSaveLinks(a); }));
        QCOMPARE(rows(TOdmKasaKartHrk()), QStringList{u"TL 1 0 yabancı"_qs});

        // A code without a card: the row is written, its balance effect skipped with the message.
        a.ACarKod = u"YOK"_qs;
        QVERIFY(runUnit([&] { CariHesapIslemlerCRUD::doBorclandirSaveLinks(a); }));
        QCOMPARE(rec.errors, QStringList{u"Cari Hesap Bulunamadı"_qs});
        QCOMPARE(rows(TOdmCariKartHrk()), QStringList{u"YOK 3 0 açıklama"_qs});
        QCOMPARE(snapshot().bakiye, QString()); // C1's 3 went back when its row was replaced
    }

    // An error in the middle of a posting leaves the database exactly as it was.
    void firebirdRollsBackMidPosting()
    {
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            QSKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        addCards();
        const qint64 id = save(65537, args("100", "100", u"C1"_qs, u"TL"_qs, 0));
        const Ledgers before = snapshot();
        // The cash row's code is longer than the column holds: the engine refuses it after the
        // current-account row and both balances were already written inside the unit.
        QCOMPARE(save(65537, args("60", "60", u"C2"_qs, u"KASA-KODU-COK-UZUN"_qs, 0), id), -1);
        QCOMPARE(rec.errors.size(), 1);
        const Ledgers after = snapshot();
        QCOMPARE(after.car, before.car);
        QCOMPARE(after.kas, before.kas);
        QCOMPARE(after.bakiye, before.bakiye);
        TOdmCariIslem islem;
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Kodu(), u"C1"_qs); // the record change went back too
        QCOMPARE(islem.Tutar(), m("100"));
        QCOMPARE(DMdb().unitDepth(), 0);
    }

    // The phone dropping the connection in the middle of a posting stops it with the link's message.
    void phoneDropStopsPosting()
    {
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            QSKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            QSKIP("an external phone server cannot inject faults");
        MessageRecorder rec;
        addCards();
        QVERIFY(be.phone()->setFault(u"close-after-greeting"_qs, 4)); // record, then a few steps
        QCOMPARE(save(65537, args("100", "100", u"C1"_qs, u"TL"_qs, 0)), -1);
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY(rec.errors.first().startsWith(u"Sunucu bağlantısı bulunamadı."_qs));
        const int shown = rec.errors.size();
        QVERIFY(be.phone()->setFault(u"none"_qs));
        QCOMPARE(rec.errors.size(), shown); // nothing ran after the failed step
    }
};

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"

/*
 * Builds small books through the posting code, damages them with direct SQL, then runs the admin
 * check command in a child process and matches its report, exit code and repairs. post() creates
 * two customer cards and a bank card and posts one operation of each kind. It returns their ids,
 * so tests can delete or alter exactly those rows. admin() closes DMdb() before every run, and
 * tests set the database name again before reading balances. Phone tests use an emulator that can
 * break the connection in the middle of a request.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TempDb.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/BalanceCheck.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemlerCRUD.h"
#include "posting/YarimIslemler.h"

#include <QTest>

using namespace Qt::StringLiterals;

// `veza-admin check` on databases made consistent by posting and then broken on purpose.
class TestCheck : public QObject
{
    Q_OBJECT

    using Run = vezatest::AdminRun;

    static Run admin(const QStringList &args)
    {
        DMdb().close(); // an embedded database opens in one process at a time
        // Adds the check subcommand in front, so callers pass only the book and its options.
        return vezatest::runAdmin(QStringList{u"check"_s} + args);
    }

    // Puts the same value into both amount fields. khk and kht are passed unchanged to edKhk and
    // edKht, empty and 0 by default; the CariVirman posting passes C2 and 21 there.
    static PostingArgs args(const QString &kod, Money amount, const QString &khk = {}, int kht = 0)
    {
        PostingArgs a;
        a.ATutar = amount;
        a.ASonuc = amount;
        a.ACarKod = kod;
        a.ACarAd = u"Ayşe Çınar"_s;
        a.AAck = u"deneme"_s;
        a.edKhk = khk;
        a.edKht = kht;
        return a;
    }

    // Cards and one operation of every kind of posting, a zero amount included.
    struct Posted
    {
        // Zero means not posted; allPosted requires all six to be above zero.
        qint64 tahsilat = 0, borc = 0, yatan = 0, virman = 0, kasa = 0, sifir = 0;
    };

    static Posted post()
    {
        TOdmCariKartlar cari;
        // KayitEkle returns a non-positive value on failure. Any such failure returns a Posted of
        // zeros, which allPosted rejects.
        if (cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) <= 0 ||
            cari.KayitEkle(u"C2"_s, u"Işık Ltd"_s, {}, {}, u"TL"_s) <= 0)
            return {};
        TOdmBankaKartlar banka;
        if (banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR01"_s) <= 0)
            return {};
        Posted p;
        p.tahsilat = save(IslemKodu::CariTahsilat, args(u"C1"_s, Money::fromWhole(100), u"TL"_s, 0));
        p.borc = save(IslemKodu::Borclandir, args(u"C2"_s, Money::fromUnits(2500500)));
        p.yatan = save(IslemKodu::BankaYatan, args(u"B1"_s, Money::fromWhole(40)));
        p.virman = save(IslemKodu::CariVirman, args(u"C1"_s, Money::fromWhole(7), u"C2"_s, 21));
        p.kasa = save(IslemKodu::KasaOdeme, args(u"TL"_s, Money::fromWhole(3)));
        // A zero Money amount, so check must handle an operation whose movements add up to
        // nothing.
        p.sifir = save(IslemKodu::Alacaklandir, args(u"C2"_s, Money()));
        return p;
    }

    static bool allPosted(const Posted &p)
    {
        return p.tahsilat > 0 && p.borc > 0 && p.yatan > 0 && p.virman > 0 && p.kasa > 0 && p.sifir > 0;
    }

    static void exec(const QString &sql) { DMdb().execute(sql); }

    // Returns the stored bakiye from row 0, column 0 of the rows matching the code; callers pass
    // only the fixed test codes.
    static Money balance(const QString &table, const QString &codeColumn, const QString &kod)
    {
        ResultSet rs;
        DMdb().select(u"select bakiye from "_s + table + u" where "_s + codeColumn + u" = '"_s + kod + u'\'',
                      rs);
        return rs.money(0, 0);
    }

private slots:
    void cleanDatabaseIsClean()
    {
        MessageRecorder rec;
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        // Fails if any posting failed; MessageRecorder must have recorded no errors.
        QVERIFY(allPosted(post()));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));

        // The in-process BalanceCheck must find the book consistent before the child tool is
        // asked.
        BalanceCheck check;
        check.run();
        QVERIFY2(check.isConsistent(), qPrintable(check.faultLines().join(u'\n')));

        const Run r = admin({db.path()});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains(u"Veritabanı tutarlı"_s));
        // The counts match what post() created: two customer cards, one bank card and six
        // operations.
        QVERIFY(r.out.contains(u"Okunan: 2 cari hesap, 4 kasa, 1 banka hesabı, 8 hareket, 6 işlem kaydı."_s));
    }

    void brokenDatabaseNamesEveryFault()
    {
        MessageRecorder rec;
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        const Posted p = post();
        QVERIFY(allPosted(p));
        // Five faults: a wrong balance on C2, a null cash balance, a bank operation deleted while
        // its movement stays, C2's movements of the debit deleted while the operation stays, and a
        // cash movement with no source.
        exec(u"update carkart set bakiye = 12.34 where carkod = 'C2'"_s);
        exec(u"update kaskart set bakiye = null where kaskod = 'TL'"_s);
        exec(u"delete from banislem where id = "_s + QString::number(p.yatan));
        exec(u"delete from carhrk where srcid = "_s + QString::number(p.borc));
        exec(u"insert into kashrk (id, srcmdl, srcid, zaman, kaskod, borc, alck, ack) values "
             "(gen_id(idg, 1), 65793, null, '2013-01-05 09:07:03', 'USD', 0, 0, 'x')"_s);

        const Run r = admin({db.path()});
        QCOMPARE(r.code, 1);
        const QStringList expected{
            // C2: debit 250.05 of the deleted movement gone, transfer +7, zero credit.
            u"Bakiye farkı: Cari hesap C2 (id "_s,
            u"kayıtlı bakiye 12,34, hareketlerin toplamı 7,00"_s,
            // TL cash box: +100 from the collection, -3 from the payment; stored null reads as 0.
            u"Bakiye farkı: Kasa TL (id 5): kayıtlı bakiye 0,00, hareketlerin toplamı 97,00"_s,
            u"İşlem kaydı olmayan hareket: banhrk id "_s,
            u"srcmdl 66049, srcid "_s + QString::number(p.yatan) + u", kod B1"_s,
            u"srcmdl 65793, srcid boş, kod USD"_s,
            u"Hareketi olmayan işlem kaydı: carislem id "_s + QString::number(p.borc) +
                u", ikod 65538, kod C2"_s,
            u"5 hata bulundu: 2 bakiye farkı, 2 işlem kaydı olmayan hareket, 1 hareketi olmayan işlem kaydı."_s,
        };
        // Each expected fragment is checked on its own, so the order of lines in the report does
        // not matter.
        for (const QString &e : expected)
            QVERIFY2(r.out.contains(e), qPrintable(e + u"\n---\n"_s + r.out));
        // C1 was not altered, so the report must not mention it.
        QVERIFY2(!r.out.contains(u"Cari hesap C1"_s), qPrintable(r.out));
    }

    void fixRepairsBalances_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }

    void fixRepairsBalances()
    {
        QFETCH(bool, server);
        MessageRecorder rec;
        std::unique_ptr<TempDb> local;
        std::unique_ptr<FbTestServer> fb;
        QString path;
        // The server row puts the book on a Firebird server and switches DM to Firebird; the
        // embedded row uses a local temporary book.
        if (server) {
            fb = std::make_unique<FbTestServer>();
            VEZA_REQUIRE_FB_SERVER(*fb);
            path = fb->databasePath(u"check.fdb"_s);
            createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
            DM().DbType = Backend::Firebird;
            DMdb().setDatabaseName(path);
        } else {
            local = std::make_unique<TempDb>();
            VEZA_VERIFY_TEMPDB(*local);
            path = local->path();
        }
        QVERIFY(allPosted(post()));
        // C1's movements add up to -107, so after +1000 the stored balance is 893, and --fix
        // rewrites 893 as -107. B1's single deposit of 40 turns -5 into 40.
        exec(u"update carkart set bakiye = bakiye + 1000 where carkod = 'C1'"_s);
        exec(u"update bankart set bakiye = -5 where bankod = 'B1'"_s);

        // From a script without --yes the question is answered No and nothing changes.
        Run r = admin({path, u"--fix"_s});
        // Because the question is answered No, the exit code is 1 and B1 still holds -5.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"2 kartın bakiyesi hareketlerinin toplamına göre yeniden yazılsın mı?"_s),
                 qPrintable(r.err));
        QVERIFY(r.out.contains(u"Bakiyeler değiştirilmedi."_s));
        // admin() closed the connection, so it is pointed at the book again before reading.
        DMdb().setDatabaseName(path);
        QCOMPARE(balance(u"bankart"_s, u"bankod"_s, u"B1"_s), Money::fromWhole(-5));

        r = admin({path, u"--fix"_s, u"--yes"_s});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(u"Düzeltildi: Cari hesap C1 (id 12): bakiye 893,00 → -107,00"_s),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(u"Düzeltildi: Banka hesabı B1 (id 14): bakiye -5,00 → 40,00"_s),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(u"2 kartın bakiyesi düzeltildi."_s));

        // A plain check after the fix must pass with exit 0.
        r = admin({path});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        DMdb().setDatabaseName(path);
        QCOMPARE(balance(u"carkart"_s, u"carkod"_s, u"C1"_s), Money::fromWhole(-107));
        DMdb().close();
        // Leaves DMdb() closed and without a book name.
        DMdb().setDatabaseName(QString());
    }

    // On the phone: the same rules, and --fix undoes what a break left half-written, whichever
    // request of a save or a deletion the break hit; a second check is then clean.
    void phoneBreakIsFixed_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<int>("breakAt");
        // Nine break points for each of save and deletion, eighteen rows in all.
        for (int n = 1; n <= 9; ++n) {
            QTest::addRow("save broken after %d requests", n) << false << n;
            QTest::addRow("deletion broken after %d requests", n) << true << n;
        }
    }
    void phoneBreakIsFixed()
    {
        QFETCH(bool, deletion);
        QFETCH(int, breakAt);
        MessageRecorder rec;
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        // Only an emulator that can inject faults can run this; otherwise the row is skipped.
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        const QString book = u"phone:%1:%2"_s.arg(be.phone()->host()).arg(be.phone()->sqlPort());
        const Posted p = post();
        QVERIFY(allPosted(p));
        // The book must be clean before the break, so any fault found later comes from the break.
        Run r = admin({book});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

        // Breaks the connection after breakAt requests, so the save or deletion below can stop
        // partway. Faults are switched off again before the check runs.
        QVERIFY(be.phone()->setFault(u"close-mid-answer"_s, breakAt));
        if (deletion) {
            // Queues a yes for the confirmation the deletion asks for.
            rec.answers.push_back(true);
            deleteOperation(IslemKodu::CariTahsilat, p.tahsilat, {});
        } else {
            save(IslemKodu::CariTahsilat, args(u"C1"_s, Money::fromWhole(50), u"TL"_s, 0));
        }
        QVERIFY(be.phone()->setFault(u"none"_s));

        r = admin({book, u"--fix"_s, u"--yes"_s});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        r = admin({book});
        QVERIFY2(r.code == 0 && r.out.contains(u"Veritabanı tutarlı"_s), qPrintable(r.out + r.err));
        // After the fix, no half-written operations remain.
        QVERIFY(yarimIslemleriBul().empty());
    }

    // A record the phone's own app stored with a time in another form is named as unreadable:
    // the command fails with the reason and writes nothing, rather than breaking off.
    void phoneUnreadableTimeFails()
    {
        MessageRecorder rec;
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        const QString book = u"phone:%1:%2"_s.arg(be.phone()->host()).arg(be.phone()->sqlPort());
        const Posted p = post();
        QVERIFY(allPosted(p));
        const QString id = QString::number(p.tahsilat);
        // Rewrites the time in a day.month form and deletes the operation's movements, so a fix
        // would have to deal with this operation and read its time.
        for (const QString &sql : {u"UPDATE carislem SET zaman = '5.1.2013 9:07' WHERE _id = "_s + id,
                                   u"DELETE FROM carhrk WHERE srcid = "_s + id})
            QVERIFY(be.phone()->request((u"q;"_s + sql).toUtf8()).answer.startsWith("OK"));

        const Run r = admin({book, u"--fix"_s, u"--yes"_s});
        QVERIFY2(r.code == 1, qPrintable(u"%1\n%2%3"_s.arg(r.code).arg(r.out, r.err)));
        QVERIFY2(r.err.contains(u"'5.1.2013 9:07' geçerli bir tarih/saat değil"_s), qPrintable(r.err));
        // Nothing was removed: the record is there as it was.
        const QByteArray left =
            be.phone()->request("q;SELECT zaman FROM carislem WHERE _id = " + id.toUtf8()).answer;
        QVERIFY2(left.contains("5.1.2013 9:07"), left.constData());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row is a usage error: no book, an unknown switch, --yes without --fix, or two
        // books.
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown switch") << QStringList{u"x.fdb"_s, u"--force"_s};
        QTest::newRow("yes without fix") << QStringList{u"x.fdb"_s, u"--yes"_s};
        QTest::newRow("two databases") << QStringList{u"x.fdb"_s, u"y.fdb"_s};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run r = admin(args);
        // Expects exit 2 and the check usage line.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(u"Kullanım: veza-admin check"_s), qPrintable(r.err));
    }

    void missingFileIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"yok.fdb"_s);
        // A missing embedded file gives exit 1 and names its path, and the tool does not create
        // the file.
        const Run r = admin({path});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"Veritabanı dosyası bulunamadı: "_s + path));
        QVERIFY(!QFile::exists(path));
    }
};

// Runs the tests without a GUI.
VEZA_TEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"

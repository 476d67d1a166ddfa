/*
 * Runs veza-admin find-operations as a separate process against postings saved in this process, on
 * each backend that addBackendRows lists for "find", and compares its tab-separated output with
 * the expected rows. admin closes this process's database handle before every run, so the child
 * process can open the same book. finds saves three postings on two cards and checks eight filter
 * combinations against them. The refusal rows pass bad options after a book path that does not
 * exist, and expect exit code 2, the message on standard error and nothing on standard output.
 */
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmCariKartlar.h"

#include <QTest>

using namespace Qt::StringLiterals;

// `veza-admin find-operations`: "İşlem Ara" for scripts, on a book file and on the phone.
class TestFindOperations : public QObject
{
    Q_OBJECT

    using Run = vezatest::AdminRun;

    // Adds the subcommand name, so callers pass only the book and the filters; the result holds
    // the exit code and both output streams.
    static Run admin(const QStringList &args)
    {
        DMdb().close(); // an embedded database opens in one process at a time
        return vezatest::runAdmin(QStringList{u"find-operations"_s} + args);
    }

    // Sets the account name to the code itself. Units go through Money::fromUnits, so 1200000
    // appears in the output as 120.00 and 805000 as 80.50.
    static PostingArgs note(const QString &kod, const QString &ack, qint64 units)
    {
        PostingArgs a;
        a.ATutar = Money::fromUnits(units);
        a.ACarKod = kod;
        a.ACarAd = kod;
        a.AAck = ack;
        return a;
    }

    // The rows without the heading and the date: "kind|code|name|amount|currency|description".
    static QStringList rows(const QString &out)
    {
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QStringList found;
        // Starting at 1 skips the heading line. mid(1) drops the date column, which depends on the
        // day the test runs, and the other columns are joined with bars.
        for (qsizetype i = 1; i < lines.size(); ++i)
            found << lines[i].split(u'\t').mid(1).join(u'|');
        // Sorting removes the command's row order from the comparison, so each expected list in
        // cases is written in sorted order.
        found.sort();
        return found;
    }

private slots:
    void cleanup() { resetDM(); }

    void finds_data()
    {
        addBackendColumn();
        addBackendRows("find");
    }
    void finds()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        DM().YPB = u"TL"_s;
        {
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
            QVERIFY(cari.KayitEkle(u"C2"_s, u"Veli Çelik"_s, {}, {}, u"TL"_s) > 0);
        }
        QVERIFY(save(IslemKodu::Borclandir, note(u"C1"_s, u"kira farkı"_s, 1200000)) > 0);
        // The description holds a tab, and the expected row c2iade shows it as a space, so the
        // output's own columns stay intact.
        QVERIFY(save(IslemKodu::Alacaklandir, note(u"C2"_s, u"iade\tve not"_s, 1200000)) > 0);
        QVERIFY(save(IslemKodu::Borclandir, note(u"C2"_s, u"kira"_s, 805000)) > 0);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

        const QString book = be.kind() == TestBackend::Phone
                                 ? u"phone:%1:%2"_s.arg(be.phone()->host()).arg(be.phone()->sqlPort())
                                 : be.databasePath();
        const QString c1 = u"Borçlandır|C1|Ali Şahin|120.00|TL|kira farkı"_s;
        const QString c2iade = u"Alacaklandır|C2|Veli Çelik|120.00|TL|iade ve not"_s;
        const QString c2kira = u"Borçlandır|C2|Veli Çelik|80.50|TL|kira"_s;
        // Each case gives the arguments after the book and the sorted rows expected. Traced:
        // --amount 120 keeps both 120.00 postings, and adding --kind borçlandır leaves only C1's.
        // --min 80,5 --max 100 uses a decimal comma and keeps only 80.50. --text kira with a
        // numeric kind code keeps "kira farkı" and "kira". Tomorrow as --from leaves nothing, and
        // today as --to in ISO form keeps all three.
        const struct
        {
            QStringList args;
            QStringList expected;
        } cases[] = {
            {{}, {c2iade, c1, c2kira}},
            {{u"--amount"_s, u"120"_s}, {c2iade, c1}},
            {{u"--amount"_s, u"120"_s, u"--kind"_s, u"borçlandır"_s}, {c1}},
            // Capitals by Turkish rules: "I" is the capital of "ı".
            {{u"--amount"_s, u"120"_s, u"--kind"_s, u"BORÇLANDIR"_s}, {c1}},
            {{u"--min"_s, u"80,5"_s, u"--max"_s, u"100"_s}, {c2kira}},
            {{u"--text"_s, u"kira"_s, u"--kind"_s, QString::number(IslemKodu::Borclandir)}, {c1, c2kira}},
            {{u"--from"_s, QDate::currentDate().addDays(1).toString(u"dd.MM.yyyy"_s)}, {}},
            {{u"--to"_s, QDate::currentDate().toString(Qt::ISODate)}, {c2iade, c1, c2kira}},
        };
        for (const auto &c : cases) {
            const Run r = admin(QStringList{book} + c.args);
            const QString what = c.args.join(u' ') + u": "_s + r.out + r.err;
            QVERIFY2(r.code == 0, qPrintable(what));
            // Every successful run prints this heading first, even one with no matches; rows then
            // skips it.
            QVERIFY2(r.out.startsWith(u"TARİH\tİŞLEM TÜRÜ\tHESAP KODU"_s), qPrintable(what));
            QCOMPARE(rows(r.out), c.expected);
        }
    }

    // Conditions that cannot be searched are refused before any book is opened.
    void refusesWhatItCannotSearch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("dates reversed")
            << QStringList{u"--from"_s, u"02.03.2024"_s, u"--to"_s, u"01.03.2024"_s}
            << u"İlk tarih son tarihten sonra olamaz."_s;
        QTest::newRow("range reversed") << QStringList{u"--min"_s, u"10"_s, u"--max"_s, u"5"_s}
                                        << u"En az tutar en çok tutardan büyük olamaz."_s;
        QTest::newRow("unknown kind")
            << QStringList{u"--kind"_s, u"Fatura"_s} << u"Bilinmeyen işlem türü: Fatura"_s;
        QTest::newRow("unreadable amount")
            << QStringList{u"--amount"_s, u"12a"_s} << u"Tutar okunamadı: 12a"_s;
        QTest::newRow("unreadable date")
            << QStringList{u"--from"_s, u"31.02.2024"_s} << u"Tarih okunamadı: 31.02.2024"_s;
        QTest::newRow("unknown option")
            << QStringList{u"--hepsi"_s, u"1"_s} << u"Bilinmeyen seçenek: --hepsi"_s;
        QTest::newRow("value missing") << QStringList{u"--text"_s} << u"--text bir değer ister."_s;
    }
    void refusesWhatItCannotSearch()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Run r = admin(QStringList{u"/yok/veza.fdb"_s} + args);
        QCOMPARE(r.code, 2);
        // Only part of the message is matched, so the usage text printed around it may change
        // freely.
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

VEZA_TEST_GUILESS_MAIN(TestFindOperations)
#include "tst_findoperations.moc"

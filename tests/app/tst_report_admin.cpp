/*
 * Fills one sample book with veza-admin demo-data in initTestCase, then runs veza-admin report on
 * it as a child process. It checks PDFs through pdftotext, the spreadsheet through dumpSheet, the
 * CSV bytes, and the text the command prints. Figures a report must show are read from the book
 * with DMdb in this process, and the handle is closed right after so the next admin run can open
 * the file. The backend comparison loads demo data with the same options into a Firebird server
 * book or the phone emulator, and expects the same text and PDF output. m_db and m_out live for
 * the whole class.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "sheets/SheetDump.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// veza-admin report: the list of reports, every report as a PDF read back with pdftotext, the
// spreadsheet with numbers and dates as such, csv, a book with nothing in the range, a phone
// book, and the usage errors.
namespace {

using Run = vezatest::AdminRun;

// Callers pass the whole argument list, subcommand included, so create-db and demo-data go through
// here too.
Run reportAdmin(const QStringList &args)
{
    DMdb().close(); // an embedded book opens in one process at a time
    return vezatest::runAdmin(args);
}

QString pdfText(const QString &path)
{
    QProcess p;
    // -layout keeps the columns in place and "-" sends the text to standard output. A run longer
    // than 30 seconds gives an empty string, which then fails the contains checks.
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "1.234,50" as the reports print an amount.
QString shown(Money m)
{
    return aPara(m, QLocale(QLocale::Turkish, QLocale::Turkey));
}

} // namespace

class TestReportAdmin : public QObject
{
    Q_OBJECT

    TempDb m_db;
    // Holds every file the reports write; out() builds a path inside it, so files from one test
    // are never overwritten by another.
    QTemporaryDir m_out;

    QString out(const QString &name) const { return m_out.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_db.isValid(), qPrintable(m_db.errorString()));
        QVERIFY(m_out.isValid());
        // The book is filled once for all tests, with 10 customers and 200 operations.
        const Run r = reportAdmin(
            {u"demo-data"_s, m_db.path(), u"--customers"_s, u"10"_s, u"--operations"_s, u"200"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void listNamesEveryReport()
    {
        const Run r = reportAdmin({u"report"_s, u"--list"_s});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.trimmed().split(u'\n');
        QStringList names;
        for (const QString &l : lines) {
            // Each line must be a name, exactly one tab and a non-empty title, and the names must
            // come in the order compared below.
            QCOMPARE(l.count(u'\t'), 1);
            names << l.section(u'\t', 0, 0);
            QVERIFY(!l.section(u'\t', 1).isEmpty());
        }
        QCOMPARE(names, (QStringList{u"kasa-defteri"_s, u"kasa-durumlari"_s, u"kasa-listeleri"_s,
                                     u"cari-hesaplar-listesi"_s, u"cari-hesap-extreleri"_s,
                                     u"tahsilat-odeme-raporlari"_s, u"cari-yaslandirma"_s,
                                     u"banka-hesaplari"_s, u"genel-durum"_s}));
        QVERIFY(lines.contains(u"genel-durum\tGenel Durum Raporu"_s));
    }

    void everyReportAsPdf_data()
    {
        // Each row pairs a report name with the heading its PDF must contain.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("kasa-defteri") << "kasa-defteri"
                                      << "KASA DEFTERİ";
        QTest::newRow("kasa-durumlari") << "kasa-durumlari"
                                        << "KASA DURUMLARI";
        QTest::newRow("kasa-listeleri") << "kasa-listeleri"
                                        << "KASA LİSTELERİ";
        QTest::newRow("cari-hesaplar-listesi") << "cari-hesaplar-listesi"
                                               << "CARİ HESAPLAR LİSTESİ";
        QTest::newRow("cari-hesap-extreleri") << "cari-hesap-extreleri"
                                              << "CARİ HESAP EXTRELERİ";
        QTest::newRow("tahsilat-odeme-raporlari") << "tahsilat-odeme-raporlari"
                                                  << "TAHSİLAT / ÖDEME RAPORLARI";
        QTest::newRow("cari-yaslandirma") << "cari-yaslandirma"
                                          << "CARİ HESAPLAR YAŞLANDIRMA";
        QTest::newRow("banka-hesaplari") << "banka-hesaplari"
                                         << "BANKA HESAPLARI";
        QTest::newRow("genel-durum") << "genel-durum"
                                     << "GENEL DURUM RAPORU";
    }
    void everyReportAsPdf()
    {
        // Without pdftotext the PDF cannot be read back, so the test is skipped instead of failed.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(QString, name);
        QFETCH(QString, title);
        const QString pdf = out(name + u".pdf"_s);
        // The range runs from 2024-01-01 to today, and the no-matching-records line must not
        // appear for it.
        const Run r = reportAdmin({u"report"_s, name, m_db.path(), u"--from"_s, u"2024-01-01"_s, u"--to"_s,
                                   QDate::currentDate().toString(u"yyyy-MM-dd"_s), u"--out"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(title), qPrintable(text.left(400)));
        // The owner name stored in dbinfo must be printed in the PDF. It is read here because the
        // book's content comes from demo-data.
        ResultSet owner;
        DMdb().select(u"select adi from dbinfo"_s, owner);
        DMdb().close();
        QVERIFY(!owner.text(0, 0).isEmpty());
        QVERIFY(text.contains(owner.text(0, 0)));
        QVERIFY(text.contains(u"Yazdırma: "_s));
        QVERIFY(text.contains(u"Sayfa: 1/"_s));
        QVERIFY(!text.contains(u"Seçilen koşullara uyan kayıt yok."_s));
        // The charts are drawn through a widget application without a screen, above the table.
        static const QHash<QString, QString> chartTitles{{u"genel-durum"_s, u"Genel durum (TL karşılığı)"_s},
                                                         {u"cari-yaslandirma"_s, u"En çok borçlu "_s}};
        if (chartTitles.contains(name)) {
            const QString chart = chartTitles.value(name);
            // For genel-durum only its own chart title is checked, and " hesap (TL karşılığı)"
            // must be absent. For cari-yaslandirma the "En çok borçlu " title must appear together
            // with that text.
            QVERIFY2(text.contains(chart) &&
                         text.contains(u" hesap (TL karşılığı)"_s) == (name != u"genel-durum"),
                     qPrintable(text.left(1200)));
            // The chart must come before a table heading from either report, KUR TARİHİ or 0-30
            // GÜN. For a heading the report lacks, indexOf gives -1 and that half is false, so the
            // other half must hold.
            QVERIFY(text.indexOf(chart) < text.indexOf(u"KUR TARİHİ"_s) ||
                    text.indexOf(chart) < text.indexOf(u"0-30 GÜN"_s));
        }
        // A figure of the book, taken here from the cards, appears in the reports that show it.
        if (name == u"kasa-listeleri" || name == u"kasa-durumlari" || name == u"kasa-defteri") {
            // The TL cash card's balance, formatted as the reports print amounts, must appear in
            // each of the three cash reports.
            ResultSet rs;
            DMdb().select(u"select bakiye from kaskart where kaskod = 'TL'"_s, rs);
            DMdb().close();
            QVERIFY2(text.contains(shown(rs.money(0, 0))), qPrintable(shown(rs.money(0, 0))));
        }
    }

    void spreadsheetKeepsNumbersAndDates()
    {
        const QString xlsx = out(u"defter.xlsx"_s);
        // Writes one month of the TL cash book as a spreadsheet; the .xlsx suffix of --out selects
        // that format here.
        const Run r = reportAdmin({u"report"_s, u"kasa-defteri"_s, m_db.path(), u"--from"_s, u"2024-03-01"_s,
                                   u"--to"_s, u"2024-03-31"_s, u"--code"_s, u"TL"_s, u"--out"_s, xlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QString error;
        const QString dump = dumpSheet(xlsx, &error);
        QVERIFY2(!dump.isEmpty(), qPrintable(error));
        // Movement times are dates, amounts numbers; the closing balance is the book's.
        QVERIFY(dump.contains(u"\td\t2024-03-"_s));
        ResultSet rs;
        // The closing balance is all debits minus all credits on the TL cash account up to
        // 23:59:59 on 31 March, not March alone. coalesce gives 0 for a side with no rows, and
        // toSql gives the plain form the dump shows after the n marker.
        DMdb().select(
            u"select coalesce(sum(borc), 0) - coalesce(sum(alck), 0) from kashrk where kaskod = 'TL' and "
            "zaman <= '2024-03-31 23:59:59'"_s,
            rs);
        const QString closing = rs.money(0, 0).toSql();
        DMdb().close();
        QVERIFY2(dump.contains(u"\tn\t"_s + closing + u'\n'), qPrintable(closing));
    }

    void csvAndTextAgree()
    {
        const QString csv = out(u"genel.csv"_s);
        const Run r = reportAdmin(
            {u"report"_s, u"genel-durum"_s, m_db.path(), u"--to"_s, u"2024-12-31"_s, u"--out"_s, csv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must begin with the UTF-8 byte order mark and a heading separated by
        // semicolons.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFKALEM;PB;TUTAR"));
        const QString body = QString::fromUtf8(bytes);
        const Run text =
            reportAdmin({u"report"_s, u"genel-durum"_s, m_db.path(), u"--to"_s, u"2024-12-31"_s});
        QCOMPARE(text.code, 0);
        // The same net position, grouped on the screen form and plain in the file.
        const QString net = text.out.section(u"NET DURUM"_s, 1).section(u'\n', 0, 0).section(u'\t', -1);
        QVERIFY(!net.isEmpty());
        QVERIFY(body.contains(u"NET DURUM;TL;;;;"_s + QString(net).remove(u'.') + u"\r\n"_s));
    }

    void emptyRangeSaysSo()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = out(u"bos.pdf"_s);
        // A month in 2001 must hold no movements, so the PDF shows the no-records line on a single
        // page.
        const Run r = reportAdmin({u"report"_s, u"tahsilat-odeme-raporlari"_s, m_db.path(), u"--from"_s,
                                   u"2001-01-01"_s, u"--to"_s, u"2001-01-31"_s, u"--out"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"Seçilen koşullara uyan kayıt yok."_s));
        QVERIFY(text.contains(u"Sayfa: 1/1"_s));
    }

    // The same sample book on a Firebird server and on the phone gives every report with the
    // same rows and figures as the book on this computer.
    void sameFiguresOnEveryBackend_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("server") << false;
        QTest::newRow("phone") << true;
    }
    void sameFiguresOnEveryBackend()
    {
        QFETCH(bool, phone);
        // Only one of the two is created per row. Each lives until the function ends, after every
        // admin run that uses it.
        std::unique_ptr<FbTestServer> fb;
        std::unique_ptr<PhoneEmulator> emulator;
        QString where;
        if (phone) {
            emulator = std::make_unique<PhoneEmulator>();
            QVERIFY2(emulator->isReady(), qPrintable(emulator->errorString()));
            where = u"phone:%1:%2"_s.arg(emulator->host()).arg(emulator->sqlPort());
        } else {
            fb = std::make_unique<FbTestServer>();
            VEZA_REQUIRE_FB_SERVER(*fb);
            where = fb->databasePath(u"rapor.fdb"_s);
            // The server row creates its book with create-db first; the phone row goes straight to
            // demo-data.
            const Run c = reportAdmin({u"create-db"_s, where});
            QVERIFY2(c.code == 0, qPrintable(c.err));
        }
        const Run d =
            reportAdmin({u"demo-data"_s, where, u"--customers"_s, u"10"_s, u"--operations"_s, u"200"_s});
        QVERIFY2(d.code == 0, qPrintable(d.err));
        for (const QString &name :
             {u"kasa-defteri"_s, u"kasa-durumlari"_s, u"kasa-listeleri"_s, u"cari-hesaplar-listesi"_s,
              u"cari-hesap-extreleri"_s, u"tahsilat-odeme-raporlari"_s, u"cari-yaslandirma"_s,
              u"banka-hesaplari"_s, u"genel-durum"_s}) {
            // Both books get the same range. Each local report must print more than three lines,
            // so two empty outputs cannot pass, and the other backend's text must match it
            // exactly.
            const QStringList range{u"--from"_s, u"2024-05-01"_s, u"--to"_s, u"2024-09-30"_s};
            const Run local = reportAdmin(QStringList{u"report"_s, name, m_db.path()} + range);
            const Run other = reportAdmin(QStringList{u"report"_s, name, where} + range);
            QVERIFY2(local.code == 0 && other.code == 0, qPrintable(local.err + other.err));
            QVERIFY(local.out.count(u'\n') > 3);
            QCOMPARE(other.out, local.out);
        }
        // The pictures too: the same bars, axis and labels in the PDF (the print time aside).
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        // Removes the lines that carry the print time, which differs between the two runs.
        auto withoutTime = [](QString text) {
            QStringList lines = text.split(u'\n');
            lines.removeIf([](const QString &l) { return l.contains(u"Yazdırma: "_s); });
            return lines.join(u'\n');
        };
        for (const QString &name : {u"genel-durum"_s, u"cari-yaslandirma"_s}) {
            // --out comes last, so each backend's file name is appended after it.
            const QStringList args{u"--to"_s, u"2024-09-30"_s, u"--out"_s};
            const QString a = out(name + u"-local.pdf"_s), b = out(name + u"-other.pdf"_s);
            const Run local =
                reportAdmin(QStringList{u"report"_s, name, m_db.path()} + args + QStringList{a});
            const Run other = reportAdmin(QStringList{u"report"_s, name, where} + args + QStringList{b});
            QVERIFY2(local.code == 0 && other.code == 0, qPrintable(local.err + other.err));
            const QString text = withoutTime(pdfText(a));
            // Both charts' labels contain "karşılığı)", so a PDF without its chart fails before
            // the two PDFs are compared.
            QVERIFY(text.contains(u"karşılığı)"_s));
            QCOMPARE(withoutTime(pdfText(b)), text);
        }
    }

    void usageErrors_data()
    {
        // Rows with code 2 are malformed calls; the missing-file row is well formed and gets 1.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown report") << QStringList{u"report"_s, u"gelir-gider"_s, u"x.gdb"_s} << 2;
        QTest::newRow("no book") << QStringList{u"report"_s, u"kasa-listeleri"_s} << 2;
        QTest::newRow("bad date") << QStringList{u"report"_s, u"kasa-listeleri"_s, u"x"_s, u"--from"_s,
                                                 u"2024-13-01"_s}
                                  << 2;
        QTest::newRow("bad suffix") << QStringList{u"report"_s, u"kasa-listeleri"_s, u"x"_s, u"--out"_s,
                                                   u"a.doc"_s}
                                    << 2;
        QTest::newRow("missing file")
            << QStringList{u"report"_s, u"kasa-listeleri"_s, u"/nonexistent/book.gdb"_s} << 1;
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Run r = reportAdmin(args);
        QCOMPARE(r.code, code);
        // Only the exit code and a non-empty standard error are checked, not the wording.
        QVERIFY(!r.err.isEmpty());
    }
};

VEZA_TEST_GUILESS_MAIN(TestReportAdmin)
#include "tst_report_admin.moc"

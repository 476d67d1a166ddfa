/*
 * Runs veza-admin read-sheet as a child process and checks its listing against dumpSheet, called
 * in this process on the same spreadsheet fixtures, so the command and the reader must print the
 * same text. The empty-rows fixture is also checked against a stored listing beside it, on its
 * first line and on every line that does not start with #. The error cases cover a file that is
 * not a spreadsheet and a call with no file.
 */
#include "TestSupport.h"
#include "sheets/SheetDump.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString fixtureFolder()
{
    return vezatest::fixtureFolder(u"spreadsheets"_s);
}

struct SheetRun
{
    int code = -1;
    QByteArray out, err;
};

// Keeps the raw bytes of both streams. A run longer than two minutes leaves code at -1 and both
// outputs empty, and a crashed run also gives -1.
SheetRun sheetAdmin(const QStringList &args)
{
    QProcess p;
    p.start(QString::fromUtf8(VEZA_ADMIN_EXE), args);
    SheetRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QStringList cellLines(const QString &listing)
{
    // Empty lines are dropped here, and lines starting with # are dropped below, which leaves only
    // the cell lines.
    QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &l) { return l.startsWith(u'#'); });
    return lines;
}

} // namespace

// `veza-admin read-sheet FILE` prints what the import's reader sees in the first worksheet.
class TestReadSheet : public QObject
{
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(fixtureFolder());
        // Both .xlsx and .xls fixtures, sorted by name so that the row names stay stable. An empty
        // folder makes the test skip instead of fail.
        const QStringList files = dir.entryList({u"*.xlsx"_s, u"*.xls"_s}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            VEZA_SKIP("no spreadsheet fixtures");
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    void listing()
    {
        QFETCH(QString, file);
        const SheetRun r = sheetAdmin({u"read-sheet"_s, file});
        QCOMPARE(r.code, 0);
        QString error;
        const QString expected = dumpSheet(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(QString::fromUtf8(r.out), expected);
        QVERIFY(r.out.startsWith("# first sheet "));
    }

    // The fixture whose first rows are empty, against the listing kept beside it.
    void emptyRowsFixture()
    {
        const QString file = QDir(fixtureFolder()).filePath(u"empty_rows.xlsx"_s);
        QFile expectedFile(file + u".expected.tsv"_s);
        if (!expectedFile.open(QIODevice::ReadOnly))
            VEZA_SKIP("fixture missing");
        const QString expected = QString::fromUtf8(expectedFile.readAll());
        const SheetRun r = sheetAdmin({u"read-sheet"_s, file});
        QCOMPARE(r.code, 0);
        const QString out = QString::fromUtf8(r.out);
        // The first line must match exactly, but after it only the cell lines are compared, so
        // other # lines may differ.
        QCOMPARE(out.section(u'\n', 0, 0), expected.section(u'\n', 0, 0));
        QCOMPARE(cellLines(out), cellLines(expected));
    }

    void errors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bad = dir.filePath(u"bozuk.xlsx"_s);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tablo değil");
        f.close();
        // Plain text under an .xlsx name must give a non-zero code, no standard output, and the
        // file name in the error.
        SheetRun r = sheetAdmin({u"read-sheet"_s, bad});
        QVERIFY(r.code != 0);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(QString::fromUtf8(r.err).contains(u"bozuk.xlsx"_s), r.err.constData());

        // With no file the exit code is 2, and the usage message names the subcommand.
        r = sheetAdmin({u"read-sheet"_s});
        QCOMPARE(r.code, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(u"read-sheet"_s), r.err.constData());
    }
};

VEZA_TEST_MAIN(TestReadSheet)
#include "tst_readsheet.moc"

/*
 * Checks how the CSV import guesses a file's separator, decimal mark and encoding, and which cells
 * it then reports. Each row of reads is written as raw bytes to a temporary file and opened
 * through SpreadsheetReader::openFile. The test then compares the CsvReader's guesses, and the
 * listing that dumpSheet produces with one "row, column, type, value" line per cell. numbers
 * drives CsvReader::numberOf directly on single fields. notText checks that binary bytes under a
 * .csv name are refused with an error that names the file. A MessageRecorder in the file-based
 * tests must end without errors.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/Money.h"
#include "sheets/CsvReader.h"
#include "sheets/SheetDump.h"
#include "sheets/SpreadsheetReader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Produces file bytes that are not UTF-8, so the reader must recognise the single-byte Windows
// encoding by itself.
QByteArray win1254(const QString &text)
{
    return QStringEncoder("windows-1254")(text);
}

// The cell lines of the listing (without its two header lines).
QStringList cellsOf(const QString &path)
{
    QString error;
    const QString dump = dumpSheet(path, &error);
    // On failure dumpSheet returns an empty listing and fills error. Returning that error as the
    // only line makes a failed QCOMPARE print the reason instead of an empty list.
    if (dump.isEmpty())
        return {u"error: "_s + error};
    // SkipEmptyParts drops the empty piece after the final newline.
    QStringList lines = dump.split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

} // namespace

// .csv files as people have them: ";" or "," between fields, a decimal comma or point, UTF-8 or
// Windows-1254, quoted fields. Each case is a file and the cells the import sees in it.
class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<bool>("utf8");
        // Each expected cell is "row\tcolumn\ttype\tvalue". Rows and columns are 1-based, the type
        // is s for text and n for number, and numbers are written with a point and no grouping.
        // Cells without a value are left out.
        QTest::addColumn<QStringList>("cells");

        // "1.234,56" has a point between groups and a comma before the decimals, so it reads as
        // 1234.56. Doubled quotes inside a quoted field give one quote, and the quoted semicolon
        // does not split. The third line ends after "iki", so ";-12,30" is row 4: its empty first
        // cell is omitted and -12.3 sits in column 2, with the trailing zero gone.
        QTest::newRow("Turkish Excel: semicolons, decimal comma, UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF") +
                   u"Kod;Ad;Açıklama;Tutar\r\nC001;Şükrü;\"Kira; Ocak \"\"2024\"\"\";1.234,56\r\n"
                   "C002;Işık;iki\r\n;-12,30\r\n"_s.toUtf8()
            << u";"_s << true << true
            << QStringList{u"1\t1\ts\tKod"_s,
                           u"1\t2\ts\tAd"_s,
                           u"1\t3\ts\tAçıklama"_s,
                           u"1\t4\ts\tTutar"_s,
                           u"2\t1\ts\tC001"_s,
                           u"2\t2\ts\tŞükrü"_s,
                           u"2\t3\ts\tKira; Ocak \"2024\""_s,
                           u"2\t4\tn\t1234.56"_s,
                           u"3\t1\ts\tC002"_s,
                           u"3\t2\ts\tIşık"_s,
                           u"3\t3\ts\tiki"_s,
                           u"4\t2\tn\t-12.3"_s};
        // Without a byte-order mark and with bytes that are not valid UTF-8, the encoding check
        // expects false. "250,5" gives 250.5.
        QTest::newRow("Windows-1254, semicolons")
            << win1254(u"C003;Güneş İnşaat;Çek ödemesi;250,5\n"_s) << u";"_s << true << false
            << QStringList{u"1\t1\ts\tC003"_s, u"1\t2\ts\tGüneş İnşaat"_s, u"1\t3\ts\tÇek ödemesi"_s,
                           u"1\t4\tn\t250.5"_s};
        // "1,234.50" is quoted because its comma would otherwise split the field. Inside the
        // quotes the comma groups thousands, so the value is 1234.5.
        QTest::newRow("commas and a decimal point")
            << QByteArray("kod,ad,tutar\nC1,\"Smith, John\",1234.5\nC2,Jones,\"1,234.50\"\n") << u","_s
            << false << true
            << QStringList{u"1\t1\ts\tkod"_s, u"1\t2\ts\tad"_s,          u"1\t3\ts\ttutar"_s,
                           u"2\t1\ts\tC1"_s,  u"2\t2\ts\tSmith, John"_s, u"2\t3\tn\t1234.5"_s,
                           u"3\t1\ts\tC2"_s,  u"3\t2\ts\tJones"_s,       u"3\t3\tn\t1234.5"_s};
        // The separator is a comma, yet the quoted amounts carry a decimal comma, so decimalComma
        // is true and "0,5" reads as 0.5.
        QTest::newRow("commas, amounts quoted with a decimal comma")
            << u"C1,Ödeme,\"1.234,56\"\nC2,İade,\"0,5\"\n"_s.toUtf8() << u","_s << true << true
            << QStringList{u"1\t1\ts\tC1"_s, u"1\t2\ts\tÖdeme"_s, u"1\t3\tn\t1234.56"_s,
                           u"2\t1\ts\tC2"_s, u"2\t2\ts\tİade"_s,  u"2\t3\tn\t0.5"_s};
        // The separator is the one that gives every line the same columns: more commas than
        // semicolons in the descriptions do not make the file comma-separated, nor the reverse.
        QTest::newRow("semicolons, descriptions full of commas")
            << u"Kod;Açıklama;Tutar\nC1;Kira: Ocak, Şubat, Mart, Nisan;1.500,00\nC2;Aidat, Ocak, Şubat, Mart;250\n"_s
                   .toUtf8()
            << u";"_s << true << true
            << QStringList{u"1\t1\ts\tKod"_s,
                           u"1\t2\ts\tAçıklama"_s,
                           u"1\t3\ts\tTutar"_s,
                           u"2\t1\ts\tC1"_s,
                           u"2\t2\ts\tKira: Ocak, Şubat, Mart, Nisan"_s,
                           u"2\t3\tn\t1500"_s,
                           u"3\t1\ts\tC2"_s,
                           u"3\t2\ts\tAidat, Ocak, Şubat, Mart"_s,
                           u"3\t3\tn\t250"_s};
        // Every line has three comma-separated fields but a different number of semicolons, so the
        // comma is chosen.
        QTest::newRow("commas, descriptions full of semicolons")
            << QByteArray(
                   "kod,ack,tutar\nC1,kira;ocak;subat;mart;nisan,1500.5\nC2,aidat;ocak;subat;mart,20\n")
            << u","_s << false << true
            << QStringList{u"1\t1\ts\tkod"_s,
                           u"1\t2\ts\tack"_s,
                           u"1\t3\ts\ttutar"_s,
                           u"2\t1\ts\tC1"_s,
                           u"2\t2\ts\tkira;ocak;subat;mart;nisan"_s,
                           u"2\t3\tn\t1500.5"_s,
                           u"3\t1\ts\tC2"_s,
                           u"3\t2\ts\taidat;ocak;subat;mart"_s,
                           u"3\t3\tn\t20"_s};
        // The quoted line break stays inside the cell and is escaped as \n in the listing. The two
        // empty lines still count as rows 2 and 3, so "0042" starts row 4. "007" and "0042" stay
        // text, which keeps their leading zeros.
        QTest::newRow("codes keep their zeros; empty lines keep their row; a break inside quotes")
            << QByteArray("007;\"iki\nsatır\";10\n\n\n0042;x;0\n\n") << u";"_s << true << true
            << QStringList{u"1\t1\ts\t007"_s,  u"1\t2\ts\tiki\\nsatır"_s, u"1\t3\tn\t10"_s,
                           u"4\t1\ts\t0042"_s, u"4\t2\ts\tx"_s,           u"4\t3\tn\t0"_s};
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(bool, decimalComma);
        QFETCH(bool, utf8);
        QFETCH(QStringList, cells);
        MessageRecorder rec;
        QTemporaryDir dir;
        // The non-ASCII file name must survive the round trip. The sheet name expected below is
        // this name without its extension.
        const QString path = dir.filePath(u"Aktarım Listesi.csv"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        QString error;
        const auto reader = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(reader, qPrintable(error));
        // openFile chooses the reader itself. The cast, and with it the row, fails if anything but
        // a CsvReader was chosen.
        auto *csv = dynamic_cast<CsvReader *>(reader.get());
        QVERIFY(csv);
        QCOMPARE(QString(csv->separator()), separator);
        QCOMPARE(csv->decimalComma(), decimalComma);
        QCOMPARE(csv->encoding() == CsvReader::Encoding::Utf8, utf8);
        QCOMPARE(reader->sheetName(), u"Aktarım Listesi"_s);
        // dumpSheet gets only the path, so the listing comes from a fresh read of the file.
        QCOMPARE(cellsOf(path), cells);
        // Amounts reach the money type exactly.
        for (const auto &[position, cell] : reader->cells()) {
            // Only number cells are checked: Money::parseSql must accept their decimal text as it
            // stands.
            if (cell.type == CellType::Number)
                QVERIFY2(Money::parseSql(cell.decimal).has_value(), qPrintable(cell.decimal));
        }
        // An error message recorded during the import fails the row even when every cell matched.
        QVERIFY(rec.errors.isEmpty());
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<QString>("number"); // empty: text
        QTest::newRow("grouped, comma") << u"1.234.567,89"_s << true << u"1234567.89"_s;
        QTest::newRow("trailing zeros go") << u"12,50"_s << true << u"12.5"_s;
        QTest::newRow("plus sign") << u"+3"_s << true << u"3"_s;
        QTest::newRow("minus zero") << u"-0,00"_s << true << u"0"_s;
        // In a decimal-comma file a point only groups thousands. "1.5" has one digit after the
        // point, which is not a group, so it stays text. "1.500" below has three digits and reads
        // as 1500.
        QTest::newRow("point in a comma file is text") << u"1.5"_s << true << QString();
        QTest::newRow("grouping of three in a comma file") << u"1.500"_s << true << u"1500"_s;
        QTest::newRow("grouped, point") << u"1,234,567.89"_s << false << u"1234567.89"_s;
        // A leading zero marks a code rather than an amount, so the field stays text.
        QTest::newRow("leading zero code") << u"0123"_s << true << QString();
        QTest::newRow("a date is text") << u"01.03.2024"_s << true << QString();
        QTest::newRow("blanks around") << u"  42,1 "_s << true << u"42.1"_s;
        QTest::newRow("letters") << u"12a"_s << true << QString();
        QTest::newRow("Arabic-Indic digits are text") << u"\u0661\u0662"_s << true << QString();
    }
    void numbers()
    {
        QFETCH(QString, field);
        QFETCH(bool, decimalComma);
        QFETCH(QString, number);
        // numberOf returns the canonical decimal text, or an empty string when the field is text.
        QCOMPARE(CsvReader::numberOf(field, decimalComma), number);
    }

    void notText()
    {
        MessageRecorder rec;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"resim.csv"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The explicit length of 16 keeps the embedded NUL bytes. Without a length, the QByteArray
        // constructor would stop at the first NUL.
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        f.close();
        QString error;
        // The file must be refused rather than imported as cells. The error must name both the
        // file and the CSV format.
        QVERIFY(!SpreadsheetReader::openFile(path, &error));
        QVERIFY2(error.contains(u"resim.csv"_s) && error.contains(u"CSV"_s), qPrintable(error));
    }
};

VEZA_TEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"

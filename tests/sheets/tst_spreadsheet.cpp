/*
 * Tests the spreadsheet import end to end: opening .xlsx, .xls and broken files through
 * SpreadsheetReader::openFile or create, the cells, types and ranges it reports, and its static
 * text and date helpers. Workbooks come from stored fixtures with expected listings, from
 * libxlsxwriter and minizip calls made here, or from python3 scripts using xlwt, so each file is
 * written by code other than the reader. The reader's rows and columns are 1-based while
 * libxlsxwriter and xlwt count from 0, so a writer's (2, 3) is the reader's (3, 4). init clears a
 * shared MessageRecorder, and cleanup fails any test function that left an error message in it.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "data/Money.h"
#include "sheets/SheetDump.h"
#include "sheets/SpreadsheetReader.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <minizip/zip.h>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// QTest::addColumn needs the type registered with Qt's meta-type system to carry UsedRange as row
// data.
Q_DECLARE_METATYPE(UsedRange)

namespace {

QString fixtureFolder()
{
    return vezatest::fixtureFolder(u"spreadsheets"_s);
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    // A missing listing yields empty text, which then fails the line comparison in fixtures
    // instead of stopping here.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Maps a cell type to the letter the listings use, so the reader's cells can be compared with
// listing lines. Empty gets "-", which no listing line carries.
QString typeLetter(CellType type)
{
    switch (type) {
    case CellType::Empty:
        return u"-"_s;
    case CellType::Number:
        return u"n"_s;
    case CellType::Text:
        return u"s"_s;
    case CellType::Boolean:
        return u"b"_s;
    case CellType::Error:
        return u"e"_s;
    case CellType::Date:
        return u"d"_s;
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

// Writes an .xls with python3-xlwt: an empty first row, then text, numbers, a boolean and a date.
bool writeXls(const QString &path, QString *output)
{
    // xlwt counts from 0, so write(1, 0) lands in the reader's row 2, column 1, and index column 2
    // stays empty. The empty text at row index 6 is a stored cell with no value. The second sheet
    // holds a cell the reader must not report, since only the first sheet is read.
    const QString script = uR"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Cari Hesaplar')
ws.write(1, 0, 'HESAP KODU'); ws.write(1, 1, 'AÇIKLAMA'); ws.write(1, 3, 'TUTAR')
ws.write(2, 0, 'C001'); ws.write(2, 1, 'Şişli şubesi ğüİı'); ws.write(2, 3, 1234.56)
ws.write(3, 0, 'C002'); ws.write(3, 1, 'iki\tsatır\nmetin'); ws.write(3, 3, -0.1)
ws.write(4, 0, True); ws.write(4, 1, 12345678)
ws.write(5, 0, datetime.datetime(2024, 3, 1, 10, 30), xlwt.easyxf(num_format_str='DD.MM.YYYY hh:mm'))
ws.write(5, 1, datetime.date(1907, 7, 3), xlwt.easyxf(num_format_str='DD.MM.YYYY'))
ws.write(6, 0, '')
wb.add_sheet('Diğer').write(0, 0, 'okunmaz')
wb.save(sys.argv[1])
)"_s;
    QProcess python;
    // The script runs with -c, and the target path becomes sys.argv[1]; python3 is taken from a
    // fixed path.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, path});
    // Waits at most 60 seconds; a timeout counts as failure below.
    const bool done = python.waitForFinished(60000);
    *output = QString::fromUtf8(python.readAllStandardError());
    // Success needs all three: the process finished in time, did not crash, and exited with code
    // 0.
    return done && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// Writes an .xls whose formula cells carry the last results Excel would have stored.
bool writeXlsFormulas(const QString &path, QString *output)
{
    // The prefix from vezatest::xlwtWithFormulaResults must provide xlwt and the results mapping
    // used below. The mapping is keyed by 0-based (row, column) and holds a type letter and the
    // value to store as the formula's last result.
    const QString script = vezatest::xlwtWithFormulaResults() + uR"(
import sys
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Formüller')
ws.write(0, 0, 'C001'); ws.write(0, 1, 10.25)
ws.write(0, 3, xlwt.Formula('B1*2')); results[(0, 3)] = ('n', 20.5)
ws.write(1, 3, xlwt.Formula('"Şişli "&A1')); results[(1, 3)] = ('s', 'Şişli C001')
ws.write(2, 3, xlwt.Formula('B1>5')); results[(2, 3)] = ('b', True)
ws.write(3, 3, xlwt.Formula('B1/0')); results[(3, 3)] = ('e', 0x07)
ws.write(4, 3, xlwt.Formula('A1&""')); results[(4, 3)] = ('', None)
ws.write(5, 3, xlwt.Formula('B1+45342'), xlwt.easyxf(num_format_str='DD.MM.YYYY')); results[(5, 3)] = ('n', 45352.0)
ws.write(6, 3, xlwt.Formula('SUM(B1:B1)*100')); results[(6, 3)] = ('n', 1025.0)
wb.save(sys.argv[1])
)"_s;
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, path});
    const bool done = python.waitForFinished(60000);
    *output = QString::fromUtf8(python.readAllStandardError());
    return done && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// A zip written part by part, for workbooks shaped the way some writers shape them.
bool writeZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &parts)
{
    // minizip takes a path in the local 8-bit encoding, hence QFile::encodeName.
    // APPEND_STATUS_CREATE starts a new archive.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Parts are stored in list order, under exactly the names given, case included; handShapedXlsx
    // depends on that.
    for (const auto &[name, data] : parts) {
        // Once ok is false, the && chain skips every later call, so no further part is opened or
        // written.
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even after a failed part, which releases the handle. The result is
    // true only if every part and the close succeeded.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    // Clearing before each test function keeps messages from one function out of the next one's
    // check.
    void init() { m_recorder.clear(); }
    // The reader reports through errorString(); showing it is the caller's business.
    void cleanup() { QVERIFY(m_recorder.errors.isEmpty()); }

    // Every real file beside its listing: the reader sees exactly the cells two other readers saw.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(fixtureFolder());
        if (!folder.exists())
            VEZA_SKIP(qPrintable(u"Örnek tablo klasörü yok: %1"_s.arg(folder.path())));
        // Fixtures are found through their listings: "x.xlsx.expected.tsv" names the workbook
        // "x.xlsx", so a workbook without a listing is not tested.
        const QStringList expected = folder.entryList({u"*.expected.tsv"_s}, QDir::Files, QDir::Name);
        if (expected.isEmpty())
            VEZA_SKIP(qPrintable(u"Örnek tablo klasöründe beklenen liste yok: %1"_s.arg(folder.path())));
        for (const QString &tsv : expected) {
            // Removing the suffix's length leaves the workbook's file name, which also serves as
            // the row's name.
            const QString file = tsv.chopped(int(qstrlen(".expected.tsv")));
            QTest::newRow(qPrintable(file)) << folder.filePath(file);
        }
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        const QStringList expected = readUtf8(file + u".expected.tsv"_s).split(u'\n');
        QString error;
        const QStringList actual = dumpSheet(file, &error).split(u'\n');
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QCOMPARE(actual.at(i), expected.at(i)); // the first difference, by line, reads best
        // Catches listings that differ only by extra or missing trailing lines, which the loop
        // above does not reach.
        QCOMPARE(actual.size(), expected.size());

        // The same cells through the reader's own access by row and column.
        const auto reader = SpreadsheetReader::openFile(file, &error);
        QVERIFY(reader);
        // Listing lines are "row\tcolumn\ttype\tvalue". Header lines start with # and the final
        // newline leaves one empty line; both are skipped.
        for (const QString &line : expected) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList f = line.split(u'\t');
            const int row = f.at(0).toInt();
            const int column = f.at(1).toInt();
            // The type by row and column must agree with the letter of the same cell in the
            // listing.
            const QString type = typeLetter(reader->cellType(row, column));
            // Excel's own value of an error cell is the text it shows; the listing writes it so.
            QCOMPARE(type == u"e" ? u"s"_s : type, f.at(2));
            // Numbers are compared by value through numberText, the formatting the listing uses.
            if (f.at(2) == u"n")
                QCOMPARE(SpreadsheetReader::numberText(reader->number(row, column)), f.at(3));
        }
    }

    // The stated range of the sheet wins; "A1"/one cell or no statement gives the extent of the cells.
    void usedRange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<UsedRange>("range");
        // UsedRange is {firstRow, lastRow, firstColumn, lastColumn}, all 1-based, in the order
        // compared in usedRange.
        QTest::newRow("first rows empty") << u"empty_rows.xlsx"_s << UsedRange{3, 4, 1, 2};
        // Row 3 holds formatted cells without a value: part of the range, as for Excel.
        QTest::newRow("one cell stated, cells elsewhere") << u"namespaced.xlsx"_s << UsedRange{1, 3, 1, 13};
        QTest::newRow("A1 stated and true") << u"macExcelTest.xlsx"_s << UsedRange{1, 1, 1, 1};
        QTest::newRow("stated larger than the values")
            << u"macNumbersTest.xlsx"_s << UsedRange{1, 123, 1, 19};
        QTest::newRow("nothing stated") << u"googleDocsTest.xlsx"_s << UsedRange{1, 2, 1, 2};
        QTest::newRow("xls with a chart elsewhere") << u"Formate.xls"_s << UsedRange{1, 10, 1, 3};
        QTest::newRow("xls ragged") << u"ragged.xls"_s << UsedRange{1, 5, 1, 4};
    }
    void usedRange()
    {
        QFETCH(QString, file);
        QFETCH(UsedRange, range);
        const QString path = QDir(fixtureFolder()).filePath(file);
        // A missing fixture skips the row instead of failing it.
        if (!QFileInfo::exists(path))
            VEZA_SKIP(qPrintable(u"Örnek tablo yok: %1"_s.arg(path)));
        QString error;
        const auto reader = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(reader, qPrintable(error));
        const UsedRange got = reader->usedRange();
        QCOMPARE(got.firstRow, range.firstRow);
        QCOMPARE(got.lastRow, range.lastRow);
        QCOMPARE(got.firstColumn, range.firstColumn);
        QCOMPARE(got.lastColumn, range.lastColumn);
    }

    // A workbook written here, once with shared strings and once with inline strings (constant memory).
    void writtenXlsx_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void writtenXlsx()
    {
        QFETCH(bool, constantMemory);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.filePath(u"aktarim.xlsx"_s));
        // Zero-initialised, so every option not set here keeps libxlsxwriter's default.
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        QVERIFY(book);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Cari Hesaplar");
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "dd.mm.yyyy hh:mm");
        // Row 1 (index 0) stays empty.
        worksheet_write_string(sheet, 1, 0, "HESAP KODU", nullptr);
        worksheet_write_string(sheet, 1, 3, "TUTAR", nullptr);
        worksheet_write_string(sheet, 2, 0, "C001", nullptr);
        worksheet_write_string(sheet, 2, 1, "Şişli şubesi ğüİı", nullptr);
        worksheet_write_number(sheet, 2, 3, 1234.56, nullptr);
        worksheet_write_string(sheet, 3, 0, "C001", nullptr); // the same text again: one shared string
        worksheet_write_number(sheet, 3, 3, 0.00001, nullptr);
        worksheet_write_number(sheet, 4, 3, -35117.5666, nullptr);
        // Characters XML cannot carry are written as _xHHHH_.
        worksheet_write_string(sheet, 4, 0,
                               "a\x01"
                               "b\rc\nd",
                               nullptr);
        worksheet_write_boolean(sheet, 5, 0, 1, nullptr);
        // lxw_datetime holds year, month, day, hour, minute and second in that order.
        lxw_datetime moment{2024, 3, 1, 10, 30, 0};
        worksheet_write_datetime(sheet, 5, 1, &moment, dateFormat);
        // The formula is stored with 1235.56 as its cached result, which the reader must report;
        // 1234.56 + 1 agrees with it.
        worksheet_write_formula_num(sheet, 5, 3, "=D3+1", nullptr, 1235.56);
        worksheet_write_string(workbook_add_worksheet(book, "Diğer"), 0, 0, "okunmaz", nullptr);
        // workbook_close writes the file; only after it succeeds is there anything to read.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        QString error;
        const auto reader = SpreadsheetReader::openFile(dir.filePath(u"aktarim.xlsx"_s), &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->sheetName(), u"Cari Hesaplar"_s);
        // Row index 1 is the first written, so the used range starts at reader row 2; index 5,
        // reader row 6, is the last.
        QCOMPARE(reader->usedRange().firstRow, 2);
        QCOMPARE(reader->usedRange().lastRow, 6);
        QCOMPARE(reader->usedRange().rowCount(), 5); // the empty first row is not part of it
        QCOMPARE(reader->usedRange().firstColumn, 1);
        QCOMPARE(reader->usedRange().lastColumn, 4);
        QCOMPARE(reader->cellType(1, 1), CellType::Empty);
        QCOMPARE(reader->text(2, 1), u"HESAP KODU"_s);
        QCOMPARE(reader->text(3, 2), u"Şişli şubesi ğüİı"_s);
        QCOMPARE(reader->text(4, 1), u"C001"_s);
        // Two literals, because "\x01b" would read as one hex escape, 0x1b, rather than 0x01
        // followed by b.
        QCOMPARE(reader->text(5, 1), u"a\x01"
                                     u"b\rc\nd"_s);
        QCOMPARE(reader->cellType(3, 4), CellType::Number);
        QCOMPARE(reader->number(3, 4), 1234.56);
        // Amounts reach Money through the decimal text, exactly.
        QCOMPARE(Money::parseSql(reader->decimalText(3, 4)), Money::fromUnits(12345600));
        QCOMPARE(reader->decimalText(4, 4), u"0.00001"_s);
        // text gives the shorter listing form with an exponent, while decimalText above spells the
        // digits out.
        QCOMPARE(reader->text(4, 4), u"1e-05"_s);
        QCOMPARE(Money::parseSql(reader->decimalText(5, 4)), Money::fromUnits(-351175666));
        QCOMPARE(reader->cellType(6, 1), CellType::Boolean);
        QCOMPARE(reader->text(6, 1), u"TRUE"_s);
        QCOMPARE(reader->cellType(6, 2), CellType::Date);
        QCOMPARE(reader->text(6, 2), u"2024-03-01T10:30:00"_s);
        // In the 1900 system 45352 is 2024-03-01, and 0.4375 of a day is 10 h 30 min: the moment
        // written above.
        QCOMPARE(reader->number(6, 2), 45352.4375);
        QCOMPARE(reader->cellType(6, 4), CellType::Number); // a formula reads as its last result
        QCOMPARE(reader->decimalText(6, 4), u"1235.56"_s);
        // Matches the used range here, since every stored cell in it has a value.
        QCOMPARE(reader->valueRange(), (UsedRange{2, 6, 1, 4}));
    }

    void writtenXls()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"aktarim.xls"_s);
        QString output;
        QVERIFY2(writeXls(path, &output), qPrintable(output));

        QString error;
        const auto reader = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->sheetName(), u"Cari Hesaplar"_s);
        QCOMPARE(reader->usedRange().firstRow, 2); // row 1 is empty
        QCOMPARE(reader->usedRange().lastRow, 7);  // the empty text of row 7 is a stored cell
        // Row 7 drops out of the value range because its only cell is empty text.
        QCOMPARE(reader->valueRange(), (UsedRange{2, 6, 1, 4}));
        QCOMPARE(reader->text(2, 1), u"HESAP KODU"_s);
        QCOMPARE(reader->text(2, 2), u"AÇIKLAMA"_s);
        QCOMPARE(reader->text(3, 2), u"Şişli şubesi ğüİı"_s);
        // The tab and newline stay in the cell text; the listing below escapes them.
        QCOMPARE(reader->text(4, 2), u"iki\tsatır\nmetin"_s);
        QCOMPARE(reader->cellType(3, 4), CellType::Number);
        QCOMPARE(Money::parseSql(reader->decimalText(3, 4)), Money::fromUnits(12345600));
        QCOMPARE(reader->decimalText(4, 4), u"-0.1"_s);
        QCOMPARE(reader->cellType(5, 1), CellType::Boolean);
        QCOMPARE(reader->text(5, 1), u"TRUE"_s);
        // 12345678 was written as a number and reads back as text with neither exponent nor
        // decimals.
        QCOMPARE(reader->text(5, 2), u"12345678"_s);
        QCOMPARE(reader->cellType(6, 1), CellType::Date);
        QCOMPARE(reader->text(6, 1), u"2024-03-01T10:30:00"_s);
        // A date-only format still yields a full ISO moment at midnight.
        QCOMPARE(reader->text(6, 2), u"1907-07-03T00:00:00"_s);
        QCOMPARE(reader->cellType(7, 1), CellType::Empty); // an empty text is no value

        const QString dump = dumpSheet(path, &error);
        // The listing's first line names the first sheet and the value range, not the used range
        // that reaches row 7.
        QVERIFY(dump.startsWith(
            u"# first sheet 'Cari Hesaplar'; cells with a value span rows 2-6, columns 1-4\n"_s));
        QVERIFY(dump.contains(u"\n4\t2\ts\tiki\\tsatır\\nmetin\n"_s));
        QVERIFY(dump.contains(u"\n5\t1\tb\tTRUE\n"_s));
    }

    // A formula cell of an .xls reads as its last result, as in an .xlsx: a number, a text, a truth
    // value or an error, a date where its format shows one, nothing for an empty text.
    void xlsFormulaResults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"formul.xls"_s);
        QString output;
        QVERIFY2(writeXlsFormulas(path, &output), qPrintable(output));
        QString error;
        const auto reader = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->cellType(1, 4), CellType::Number);
        QCOMPARE(reader->decimalText(1, 4), u"20.5"_s);
        QCOMPARE(reader->cellType(2, 4), CellType::Text);
        QCOMPARE(reader->text(2, 4), u"Şişli C001"_s);
        QCOMPARE(reader->cellType(3, 4), CellType::Boolean);
        QCOMPARE(reader->text(3, 4), u"TRUE"_s);
        QCOMPARE(reader->cellType(4, 4), CellType::Error);
        QCOMPARE(reader->text(4, 4), u"#DIV/0!"_s);
        // The result stored as ('', None) is empty text and reads as no value.
        QCOMPARE(reader->cellType(5, 4), CellType::Empty);
        // The reader uses the stored result, not a recomputation: B1+45342 would give 45352.25,
        // yet 45352.0 is stored, and its date format makes it a Date at midnight.
        QCOMPARE(reader->cellType(6, 4), CellType::Date);
        QCOMPARE(reader->text(6, 4), u"2024-03-01T00:00:00"_s);
        // 1025.0, the stored result of SUM(B1:B1)*100, is 10250000 units.
        QCOMPARE(Money::parseSql(reader->decimalText(7, 4)), Money::fromUnits(10250000));
        // The plain cells around them as before.
        QCOMPARE(reader->text(1, 1), u"C001"_s);
        QCOMPARE(reader->decimalText(1, 2), u"10.25"_s);
        // Row 5's empty result does not shorten the range, since rows 6 and 7 follow with values.
        QCOMPARE(reader->valueRange(), (UsedRange{1, 7, 1, 4}));
    }

    // The traps of real files in one workbook: prefixed XML, part names in another case, an absolute
    // target, "A1" as dimension, rows and cells without "r", rich text with a phonetic guide, formats
    // whose letters are not date parts, every cell type.
    void handShapedXlsx()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"elle.xlsx"_s);
        // The main namespace is bound to the prefix s, so every sheet element appears as s:name
        // and must be matched by namespace rather than by literal tag.
        const QByteArray ns = "xmlns:s='http://schemas.openxmlformats.org/spreadsheetml/2006/main' "
                              "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        // The package relationship targets xl/workbook.xml, but the part is stored as
        // XL/Workbook.xml. The worksheet target /xl/worksheets/Data.xml is absolute and differs in
        // case from the stored data.xml. Part names must therefore resolve without regard to case,
        // and absolute targets from the package root. Sayfa1 is listed first and maps to data.xml;
        // other.xml belongs to Sayfa2, whose cell must not appear.
        const QList<std::pair<QByteArray, QByteArray>> parts = {
            {"_rels/.rels",
             "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
             "<Relationship Id='rId1' Type='" +
                 rel +
                 "officeDocument' Target='xl/workbook.xml'/>"
                 "</Relationships>"},
            {"XL/Workbook.xml",
             "<s:workbook " + ns +
                 "><s:sheets><s:sheet name='Sayfa1' sheetId='1' r:id='rId7'/>"
                 "<s:sheet name='Sayfa2' sheetId='2' r:id='rId8'/></s:sheets></s:workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
             "<Relationship Id='rId8' Type='" +
                 rel +
                 "worksheet' Target='worksheets/other.xml'/>"
                 "<Relationship Id='rId7' Type='" +
                 rel +
                 "worksheet' Target='/xl/worksheets/Data.xml'/>"
                 "<Relationship Id='rId2' Type='" +
                 rel +
                 "sharedStrings' Target='sharedStrings.xml'/>"
                 "<Relationship Id='rId3' Type='" +
                 rel + "styles' Target='styles.xml'/></Relationships>"},
            {"xl/sharedStrings.xml",
             "<s:sst " + ns +
                 "><s:si><s:t>Kod</s:t></s:si>"
                 "<s:si><s:r><s:rPr><s:b/></s:rPr><s:t>Kalın</s:t></s:r><s:r><s:t xml:space='preserve'> "
                 "yazı</s:t>"
                 "</s:r><s:rPh sb='0' eb='1'><s:t>ふり</s:t></s:rPh></s:si><s:si><s:t></s:t></s:si></s:sst>"},
            {"xl/styles.xml",
             "<s:styleSheet " + ns +
                 "><s:numFmts count='4'>"
                 "<s:numFmt numFmtId='164' formatCode='dd.mm.yyyy'/><s:numFmt numFmtId='165' "
                 "formatCode='[Red]0.00'/>"
                 "<s:numFmt numFmtId='166' formatCode='&quot;day &quot;0'/><s:numFmt numFmtId='167' "
                 "formatCode='[h]:mm'/>"
                 "</s:numFmts><s:cellStyleXfs count='1'><s:xf numFmtId='14'/></s:cellStyleXfs><s:cellXfs "
                 "count='6'>"
                 "<s:xf numFmtId='0'/><s:xf numFmtId='164'/><s:xf numFmtId='165'/><s:xf numFmtId='166'/>"
                 "<s:xf numFmtId='14'/><s:xf numFmtId='167'/></s:cellXfs></s:styleSheet>"},
            {"xl/worksheets/data.xml",
             "<s:worksheet " + ns +
                 "><s:dimension ref='A1'/><s:sheetData><s:row/>"
                 "<s:row><s:c t='s'><s:v>0</s:v></s:c><s:c t='s'><s:v>1</s:v></s:c><s:c "
                 "t='s'><s:v>2</s:v></s:c></s:row>"
                 "<s:row r='4'><s:c r='B4' s='1'><s:v>45352</s:v></s:c><s:c s='2'><s:v>12.5</s:v></s:c>"
                 "<s:c s='3'><s:v>7</s:v></s:c><s:c s='4'><s:v>45352.5</s:v></s:c><s:c "
                 "s='5'><s:v>1.5</s:v></s:c></s:row>"
                 "<s:row><s:c t='str'><s:f>A2</s:f><s:v>Kod</s:v></s:c><s:c "
                 "t='e'><s:f>NA()</s:f><s:v>#N/A</s:v></s:c>"
                 "<s:c t='b'><s:v>0</s:v></s:c><s:c t='d'><s:v>2024-03-01T10:30:00</s:v></s:c>"
                 "<s:c "
                 "t='inlineStr'><s:is><s:t>satır</s:t></s:is></s:c><s:c><s:v>1.1000000000000001</s:v></s:c>"
                 "</s:row></s:sheetData></s:worksheet>"},
            {"xl/worksheets/other.xml",
             "<s:worksheet " + ns +
                 "><s:sheetData><s:row r='1'><s:c r='A1' t='inlineStr'><s:is><s:t>okunmaz"
                 "</s:t></s:is></s:c></s:row></s:sheetData></s:worksheet>"},
        };
        QVERIFY(writeZip(path, parts));

        QString error;
        const auto reader = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(reader, qPrintable(error));
        // The dimension states only A1, so the range comes from the cells. The first row element
        // is empty row 1, and rows and cells without r continue from the previous one. That makes
        // the shared-string row row 2, with six cells in the last row, row 5.
        QCOMPARE(reader->usedRange(), (UsedRange{2, 5, 1, 6}));
        QCOMPARE(reader->cellType(5, 2), CellType::Error);
        // The stored 1.1000000000000001 is the same double as 1.1, so the shortest text that reads
        // back is used.
        QCOMPARE(reader->decimalText(5, 6), u"1.1"_s);
        QCOMPARE(reader->number(4, 6), 1.5); // elapsed time keeps its serial
        // Style 1 uses format 164 and style 4 the built-in format 14, both dates. [Red]0.00 and
        // the quoted "day " text leave 12.5 and 7 as numbers, while [h]:mm lists 1.5 as
        // 1900-01-01T12:00:00. The phonetic run is left out of "Kalın yazı", and the empty third
        // shared string in C2 has no line.
        QCOMPARE(dumpSheet(path, &error),
                 u"# first sheet 'Sayfa1'; cells with a value span rows 2-5, columns 1-6\n"
                 u"# row\tcolumn\ttype (s text, n number, b boolean, d date, e error)\t"
                 u"value (tabs and newlines escaped as \\t \\n)\n"
                 u"2\t1\ts\tKod\n"
                 u"2\t2\ts\tKalın yazı\n"
                 u"4\t2\td\t2024-03-01T00:00:00\n"
                 u"4\t3\tn\t12.5\n"
                 u"4\t4\tn\t7\n"
                 u"4\t5\td\t2024-03-01T12:00:00\n"
                 u"4\t6\td\t1900-01-01T12:00:00\n"
                 u"5\t1\ts\tKod\n"
                 u"5\t2\ts\t#N/A\n"
                 u"5\t3\tb\tFALSE\n"
                 u"5\t4\td\t2024-03-01T10:30:00\n"
                 u"5\t5\ts\tsatır\n"
                 u"5\t6\tn\t1.1\n"_s);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The missing row writes no file, because of the tag check in unreadable. Each expected
        // text is a fragment the error must contain besides the path.
        QTest::newRow("missing") << u"yok.xlsx"_s << QByteArray() << u"bulunamadı"_s;
        QTest::newRow("text named xlsx")
            << u"not.xlsx"_s << QByteArray("HESAP;TUTAR\nC001;10\n") << u"Excel dosyası"_s;
        QTest::newRow("text named xls") << u"not.xls"_s << QByteArray("HESAP;TUTAR\n") << u"Excel dosyası"_s;
        QTest::newRow("cut compound file")
            << u"kesik.xls"_s << QByteArray::fromHex("d0cf11e0a1b11ae1") << u"Excel dosyası"_s;
        QTest::newRow("empty file") << u"bos.xlsx"_s << QByteArray("") << u"Excel dosyası"_s;
    }
    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (QTest::currentDataTag() != QByteArrayLiteral("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // create picks a reader from the name alone, so it exists even for a missing file, and
        // open then reports the failure.
        auto reader = SpreadsheetReader::create(path);
        QVERIFY(!reader->open(path));
        QVERIFY2(reader->errorString().contains(path), qPrintable(reader->errorString()));
        QVERIFY2(reader->errorString().contains(expected), qPrintable(reader->errorString()));
        // A failed open leaves no cells behind.
        QVERIFY(reader->cells().empty());

        QString error;
        QVERIFY(dumpSheet(path, &error).isEmpty());
        // dumpSheet fails the same way and passes on exactly the reader's message.
        QCOMPARE(error, reader->errorString());
    }

    void zipWithoutWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"arsiv.xlsx"_s);
        QProcess python;
        // A valid zip with one text member and no workbook part, so the archive opens and only the
        // workbook lookup can refuse it.
        python.start(u"/usr/bin/python3"_s,
                     {u"-c"_s,
                      u"import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'x')"_s,
                      path});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QString error;
        QVERIFY(!SpreadsheetReader::openFile(path, &error));
        QVERIFY2(error.contains(path) && error.contains(u"Excel dosyası"_s), qPrintable(error));
    }

    void quotedName()
    {
        const QString path = QDir(fixtureFolder()).filePath(u"empty_rows.xlsx"_s);
        if (!QFileInfo::exists(path))
            VEZA_SKIP(qPrintable(u"Örnek tablo yok: %1"_s.arg(path)));
        QString error;
        // Double quotes around the path are stripped before opening, and fileName reports the bare
        // path.
        const auto reader = SpreadsheetReader::openFile(u"\""_s + path + u"\""_s, &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->fileName(), path);
        QCOMPARE(reader->text(3, 1), u"A3"_s);
        // Blanks outside the quotes are stripped too, so both calls give the same listing.
        QCOMPARE(dumpSheet(u" \""_s + path + u"\" "_s, &error), dumpSheet(path, &error));
    }

    void emptyName()
    {
        QString error;
        // A name of only quotes is empty once they are stripped, and it gets its own message
        // rather than a file error.
        QVERIFY(!SpreadsheetReader::openFile(u"\"\""_s, &error));
        QCOMPARE(error, u"Dosya seçilmelidir."_s);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("whole") << 12345.0 << u"12345"_s << u"12345"_s;
        // All 17 significant digits stay, because any shorter text would read back as a different
        // double.
        QTest::newRow("float noise") << 0.1 + 0.2 << u"0.30000000000000004"_s << u"0.30000000000000004"_s;
        // 0.97399999999999998 is the same double as 0.974, so the shortest form wins.
        QTest::newRow("stored with 17 digits") << 0.97399999999999998 << u"0.974"_s << u"0.974"_s;
        // Below 0.0001 the listing form switches to an exponent, as it does for 1e16 further down;
        // the decimal form writes every digit.
        QTest::newRow("small") << 0.00001 << u"1e-05"_s << u"0.00001"_s;
        QTest::newRow("just not small") << 0.0001 << u"0.0001"_s << u"0.0001"_s;
        QTest::newRow("large whole") << 1e16 << u"1e+16"_s << u"10000000000000000"_s;
        QTest::newRow("negative") << -35117.5666 << u"-35117.5666"_s << u"-35117.5666"_s;
        // Negative zero gives "0" in both forms, without a sign.
        QTest::newRow("negative zero") << -0.0 << u"0"_s << u"0"_s;
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, listing);
        QFETCH(QString, decimal);
        QCOMPARE(SpreadsheetReader::numberText(value), listing);
        QCOMPARE(SpreadsheetReader::decimalText(value), decimal);
    }

    void serials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("iso");
        // Serial 60 is the nonexistent 1900-02-29 of the 1900 system, so serials 59 and 61 fall on
        // consecutive real days.
        QTest::newRow("first day") << 1.0 << false << u"1900-01-01T00:00:00"_s;
        QTest::newRow("before the phantom leap day") << 59.0 << false << u"1900-02-28T00:00:00"_s;
        QTest::newRow("after it") << 61.0 << false << u"1900-03-01T00:00:00"_s;
        // A serial below 1 is a time alone and lands on the day before serial 1.
        QTest::newRow("time of day alone") << 0.75 << false << u"1899-12-31T18:00:00"_s;
        QTest::newRow("date and time") << 45352.4375 << false << u"2024-03-01T10:30:00"_s;
        // The 1904 system places a serial 1462 days later than the 1900 system: 40543 would be
        // 2010-12-31 there, and is 2015-01-01 here.
        QTest::newRow("1904 system") << 40543.0 << true << u"2015-01-01T00:00:00"_s;
        // 0.25 / 86400 of a day is 250 ms, printed with six fractional digits.
        QTest::newRow("milliseconds") << 1.5 + 0.25 / 86400 << false << u"1900-01-01T12:00:00.250000"_s;
    }
    void serials()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QString, iso);
        const QDateTime moment = SpreadsheetReader::serialToDateTime(serial, date1904);
        QCOMPARE(SpreadsheetReader::isoText(moment), iso);
        // The serial must survive the round trip exactly, fractions of a second included.
        QCOMPARE(SpreadsheetReader::dateTimeToSerial(moment, date1904), serial);
    }

    void sheetNameQuoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << u"Blätt1"_s << u"'Blätt1'"_s;
        // A name holding only an apostrophe goes into double quotes. One holding both quote kinds
        // stays in single quotes with the apostrophe escaped.
        QTest::newRow("apostrophe") << u"Ali'nin"_s << u"\"Ali'nin\""_s;
        QTest::newRow("both quotes") << u"a'b\"c"_s << u"'a\\'b\"c'"_s;
        // Backslash and tab are escaped, and so is the non-breaking space as \xa0, while letters
        // outside ASCII, such as the Chinese row, stay as they are.
        QTest::newRow("backslash and tab") << u"a\\b\tc"_s << u"'a\\\\b\\tc'"_s;
        QTest::newRow("non-breaking space") << u"a\u00a0b"_s << u"'a\\xa0b'"_s;
        QTest::newRow("chinese") << u"普通技能"_s << u"'普通技能'"_s;
    }
    void sheetNameQuoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(quotedSheetName(name), quoted);
    }

private:
    MessageRecorder m_recorder;
};

VEZA_TEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"

/*
 * Drives the Excel import window through its two steps, analysis ("Analiz", Button1) and transfer
 * ("Aktar", Button2), against test backends, and checks the work list, heading labels, messages
 * and the stored records afterwards. Helpers write sheets as .xlsx through libxlsxwriter or as
 * .xls through a Python xlwt child process, add account cards, and take a sorted text snapshot of
 * operations, movements and balances so that a case can compare the book before and after. A
 * typical case writes a sheet, adds cards, sets the file name, analyses, sets a date and
 * transfers. The failure cases (refusing triggers, broken phone links, cut commits, cancellation)
 * then press "Aktar" again and check that every row landed exactly once.
 */
#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TcpRelay.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "accounts/GridFooter.h"
#include "accounts/TfToolsMenu.h"
#include "codes/IslemKodlari.h"
#include "convert/MetaMetni.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "sheets/SpreadsheetReader.h"
#include "shell/MenuCommands.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfExcelImport.h"
#include "tools/ToolCommands.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// One cell of a test sheet; rows and columns count from 1. A QString is written as text, a double
// as a number.
struct C
{
    // Rows and columns are 1-based, as in the spreadsheet's own numbering; both writers subtract
    // one because libxlsxwriter and xlwt count from zero, so {3, 4, ...} is cell D3.
    int row;
    int col;
    QVariant value;
};

// Puts the cells on a first sheet named Sayfa1 and adds a second sheet, then reports success only
// when closing the workbook succeeds; a failed workbook_new returns false before anything is
// written.
bool writeXlsx(const QString &path, const QList<C> &cells)
{
    // encodeName gives the local 8-bit form of the path that libxlsxwriter's C API opens, so names
    // with spaces or Turkish letters, as in quotedFileName, still reach the right file.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    // The cells always go on this first sheet, because the import reads only the first sheet of a
    // workbook.
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sayfa1");
    for (const C &c : cells) {
        // Written values follow the cell type the import later sees: a text cell such as
        // "1.234,56" must stay text so that the text parsing of amounts is exercised, while 250.5
        // becomes a numeric cell.
        if (c.value.typeId() == QMetaType::QString)
            worksheet_write_string(sheet, lxw_row_t(c.row - 1), lxw_col_t(c.col - 1),
                                   c.value.toString().toUtf8().constData(), nullptr);
        else
            worksheet_write_number(sheet, lxw_row_t(c.row - 1), lxw_col_t(c.col - 1), c.value.toDouble(),
                                   nullptr);
    }
    // A second sheet with its own content; because only the first sheet is read, "okunmaz" must
    // never show up in any work list, which every analysis check then covers.
    worksheet_write_string(workbook_add_worksheet(book, "İkinci"), 0, 0, "okunmaz", nullptr);
    // libxlsxwriter writes the file only when the workbook is closed, so any write problem
    // surfaces in this return value.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The same sheet as an old-style .xls, written by python3-xlwt.
bool writeXls(const QString &path, const QList<C> &cells)
{
    // Cells are passed to the script as a compact JSON array of objects with zero-based "r" and
    // "c" and either "s" for text or "n" for a number, mirroring the text/number split of
    // writeXlsx.
    QJsonArray list;
    for (const C &c : cells) {
        QJsonObject o{{u"r"_s, c.row - 1}, {u"c"_s, c.col - 1}};
        if (c.value.typeId() == QMetaType::QString)
            o.insert(u"s"_s, c.value.toString());
        else
            o.insert(u"n"_s, c.value.toDouble());
        list.append(o);
    }
    // The script takes the target path as argv[1] and the JSON as argv[2], writes each cell with
    // xlwt and adds a second sheet, so .xls files have the same two-sheet shape as the .xlsx ones.
    const QString script = uR"(
import sys, json, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Sayfa1')
for c in json.loads(sys.argv[2]):
    ws.write(c['r'], c['c'], c['s'] if 's' in c else c['n'])
wb.add_sheet('Ikinci').write(0, 0, 'okunmaz')
wb.save(sys.argv[1])
)"_s;
    // Runs /usr/bin/python3 with -c, so the case depends on a python3 at that path with the xlwt
    // module installed.
    QProcess python;
    python.start(
        u"/usr/bin/python3"_s,
        {u"-c"_s, script, path, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    // A timeout after 60 seconds, a crash or a nonzero exit all count as failure; the script's
    // stderr is logged so that a missing module or a script error is visible in the output.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        // The caller's QVERIFY then fails the case instead of going on with a file that was never
        // written.
        return false;
    }
    return true;
}

bool writeSheet(const QString &path, const QList<C> &cells)
{
    // The writer is chosen by suffix alone: only ".xls" goes to xlwt; ".xlsx" does not end with
    // ".xls", so it and every other name go to libxlsxwriter.
    return path.endsWith(u".xls"_s) ? writeXls(path, cells) : writeXlsx(path, cells);
}

// Parses SQL-form decimal text such as "170.75" into Money and takes the value directly, so it is
// meant only for literal amounts the case knows to be valid.
Money m(const char *text)
{
    return Money::parseSql(QString::fromLatin1(text)).value();
}

// QVERIFY inside a void helper records the failure and returns from the helper only; the calling
// case keeps running, so a failed card insert shows up as a failure but does not stop the case.
void addCard(const QString &kod, const QString &adi)
{
    TOdmCariKartlar cari;
    QVERIFY(cari.KayitEkle(kod, adi, {}, {}, u"TL"_s) > 0);
}

// The work list as "SIRA|KOD|AD|ACK|TUTAR" lines.
QStringList workList(const TfExcelImport &w)
{
    // qTmp is the result set the analysis fills; it is emptied or replaced by each analysis.
    const ResultSet &rs = w.qTmp();
    QStringList out;
    // ID is the sequence number shown as SIRA; it counts from the start row, so a skipped sheet
    // row leaves a gap (standardSheet's row 5 has no code, so the list goes 1, 2, 4). Amounts go
    // through toSql, giving "100" for 100.00 and "250.5" for 250.50.
    for (int r = 0; r < rs.rowCount(); ++r)
        out << QString::number(rs.integer(r, rs.indexOf(u"ID"_s))) + u'|' + rs.text(r, rs.indexOf(u"KOD"_s)) +
                   u'|' + rs.text(r, rs.indexOf(u"AD"_s)) + u'|' + rs.text(r, rs.indexOf(u"ACK"_s)) + u'|' +
                   rs.money(r, rs.indexOf(u"TUTAR"_s)).toSql();
    return out;
}

// Order is code, name, description, amount; each label shows the heading cell of its column in the
// row above the start row, or "Sütun Adı" when there is no such row.
QStringList labels(const TfExcelImport &w)
{
    return {w.lblKod->text(), w.lblAd->text(), w.lblAck->text(), w.lblTutar->text()};
}

// What a transfer could have changed: operation records, movements and balances.
QString databaseState()
{
    // Lines are sorted before joining, so the snapshot does not depend on the order the queries
    // return rows in; two snapshots compare equal only if every operation, movement and balance is
    // the same.
    QStringList out;
    TOdmCariIslem islem;
    // The record classes are iterated with First/NotEof/Next after GetAll loads every row of their
    // table.
    islem.GetAll();
    for (islem.First(); islem.NotEof(); islem.Next())
        out << u"islem "_s + QString::number(islem.IKod()) + u' ' + islem.Kodu() + u' ' +
                   islem.Tutar().toSql();
    TOdmCariKartHrk hrk;
    hrk.GetAll();
    for (hrk.First(); hrk.NotEof(); hrk.Next())
        out << u"hrk "_s + hrk.Kodu() + u' ' + hrk.Borc().toSql() + u' ' + hrk.Alck().toSql();
    TOdmCariKartlar kart;
    kart.GetAll();
    for (kart.First(); kart.NotEof(); kart.Next())
        out << u"kart "_s + kart.Kodu() + u'=' + kart.Bakiye().toSql();
    out.sort();
    return out.join(u'\n');
}

// The sheet of most cases: a title, headings in row 2, data in rows 3 to 10 with an empty code
// in row 5.
QList<C> standardSheet()
{
    // Besides the usual rows it holds the edge cases of amount and code reading: row 6 holds the
    // binary sum 0.1 + 0.2, read as 0.3; row 7 has no amount, read as 0; row 8 has
    // Turkish-formatted text, read as 1234.56; row 9 has a numeric code 120, read as the code
    // "120"; row 10 holds -12.345, read as -12.35. The sum of the seven amounts read is 100 +
    // 250.5 + 0.3 + 0 + 1234.56 + 10 - 12.35 = 1583.01.
    return {
        {1, 1, u"Aktarım Listesi"_s},
        {2, 1, u"HESAP KODU"_s},
        {2, 2, u"HESAP ADI"_s},
        {2, 3, u"AÇIKLAMA"_s},
        {2, 4, u"TUTAR"_s},
        {3, 1, u"C1"_s},
        {3, 2, u"Ali"_s},
        {3, 3, u"Ocak aidatı"_s},
        {3, 4, 100.0},
        {4, 1, u"C2"_s},
        {4, 2, u"Veli"_s},
        {4, 3, u"Şubat"_s},
        {4, 4, 250.5},
        {5, 2, u"kodsuz"_s},
        {5, 3, u"atlanır"_s},
        {5, 4, 99.0},
        {6, 1, u"C3"_s},
        {6, 3, u"kesirli"_s},
        {6, 4, 0.1 + 0.2},
        {7, 1, u"C4"_s},
        {7, 3, u"boş tutar"_s},
        {8, 1, u"C5"_s},
        {8, 3, u"metin tutar"_s},
        {8, 4, u"1.234,56"_s},
        {9, 1, 120.0},
        {9, 3, u"sayı kod"_s},
        {9, 4, 10.0},
        {10, 1, u"C6"_s},
        {10, 3, u"negatif"_s},
        {10, 4, -12.345},
    };
}

void addStandardCards()
{
    // "120" is included so that the numeric code of standardSheet's row 9 finds a card; every code
    // of that sheet then has one, which keeps "Aktar" enabled after its analysis.
    for (const QString &k : {u"C1"_s, u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s, u"120"_s})
        addCard(k, u"Kart "_s + k);
}

// Gives each case its own temporary directory, removed with everything in it when the fixture goes
// out of scope.
class Fixture
{
public:
    // As in addCard, a failed QVERIFY here only returns from the constructor; the case continues
    // with an invalid directory and its later file writes fail.
    Fixture() { QVERIFY(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace

class TestExcelImport : public QObject
{
    Q_OBJECT

private slots:
    // The Turkish display locale makes formatted amounts use "." for thousands and "," for
    // decimals, so the footer total 1583.01 is shown as "1.583,01".
    void initTestCase() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Checks a fresh window: "Borçlandır" is the first of two operation types, the date is empty,
    // the time is midnight, columns default to A to D out of seven choices, and the start row
    // defaults to 3 out of six choices.
    void defaults()
    {
        // The recorder captures the messages the window would show, so that cases can check them
        // without a dialog blocking.
        MessageRecorder rec;
        TfExcelImport w;
        QCOMPARE(w.windowTitle(), u"Excel'den Aktarım"_s);
        QCOMPARE(w.edIslemTuru->currentText(), u"Borçlandır"_s);
        QCOMPARE(w.edIslemTuru->count(), 2);
        QVERIFY(w.edTarih->isEmpty());
        QCOMPARE(w.edSaat->time(), QTime(0, 0, 0));
        QCOMPARE(w.edKodCol->currentText(), u"A"_s);
        QCOMPARE(w.edAdCol->currentText(), u"B"_s);
        QCOMPARE(w.edAckCol->currentText(), u"C"_s);
        QCOMPARE(w.edTutarCol->currentText(), u"D"_s);
        QCOMPARE(w.edKodCol->count(), 7);
        QCOMPARE(w.edStartLine->currentText(), u"3"_s);
        QCOMPARE(w.edStartLine->count(), 6);
        QCOMPARE(labels(w), QStringList(4, u"Sütun Adı"_s));
        QVERIFY(w.Button2->isEnabled());
        QCOMPARE(w.Button1->text(), u"Analiz"_s);
        QCOMPARE(w.Button2->text(), u"Aktar"_s);
    }

    // Each row gives a cell's type, its text, its decimal form (filled only for numeric cells) and
    // the expected amount in SQL form, or "-" when the cell must be refused as an amount.
    void amountOf_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("expected"); // "-" for not an amount
        // Short names for the two cell types used most below.
        const int n = int(CellType::Number), s = int(CellType::Text);
        QTest::newRow("empty") << int(CellType::Empty) << QString() << QString() << u"0"_s;
        QTest::newRow("whole") << n << u"100"_s << u"100"_s << u"100"_s;
        // The double nearest 0.1 + 0.2 carries binary noise; rounding to cents removes it and
        // gives 0.3.
        QTest::newRow("binary noise")
            << n << u"0.30000000000000004"_s << u"0.30000000000000004"_s << u"0.3"_s;
        // Exact half cents round away from zero, as these two rows show: 0.125 gives 0.13 and
        // -12.345 gives -12.35.
        QTest::newRow("half cent up") << n << u"0.125"_s << u"0.125"_s << u"0.13"_s;
        QTest::newRow("half cent negative") << n << u"-12.345"_s << u"-12.345"_s << u"-12.35"_s;
        // An amount below half a cent rounds to 0 rather than being refused.
        QTest::newRow("below a cent") << n << u"1e-05"_s << u"0.00001"_s << u"0"_s;
        QTest::newRow("large") << n << u"123456789012.34"_s << u"123456789012.34"_s << u"123456789012.34"_s;
        // Text is read in Turkish form (point for thousands, comma for decimals) or in plain
        // point-decimal form; surrounding spaces are trimmed, and blank text counts as 0 like an
        // empty cell.
        QTest::newRow("turkish text") << s << u"1.234,56"_s << QString() << u"1234.56"_s;
        QTest::newRow("comma text") << s << u" 12,5 "_s << QString() << u"12.5"_s;
        QTest::newRow("point text") << s << u"1234.56"_s << QString() << u"1234.56"_s;
        QTest::newRow("blank text") << s << u"   "_s << QString() << u"0"_s;
        // Words, a currency suffix, booleans, dates and error cells are not amounts; each of them
        // gives an empty optional.
        QTest::newRow("word") << s << u"yüz lira"_s << QString() << u"-"_s;
        QTest::newRow("currency sign") << s << u"12 TL"_s << QString() << u"-"_s;
        QTest::newRow("boolean") << int(CellType::Boolean) << u"TRUE"_s << QString() << u"-"_s;
        QTest::newRow("date") << int(CellType::Date) << u"2024-03-01T00:00:00"_s << QString() << u"-"_s;
        QTest::newRow("error") << int(CellType::Error) << u"#DIV/0!"_s << QString() << u"-"_s;
    }
    void amountOf()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(QString, expected);
        SheetCell cell;
        cell.type = CellType(type);
        cell.text = text;
        cell.decimal = decimal;
        // amountOf is static, so this case needs neither a window instance nor a database.
        const std::optional<Money> got = TfExcelImport::amountOf(cell);
        QCOMPARE(got ? got->toSql() : u"-"_s, expected);
    }

    // Start row 3, data in rows 3 to 10: headings from row 2, rows numbered from the start row with
    // a gap where the code cell is empty, names from the cards, amounts as money.
    void analysis_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << u"aktarim.xlsx"_s;
        QTest::newRow("xls") << u"aktarim.xls"_s;
    }
    // Runs the same standard sheet as .xlsx and as .xls, so both readers must give the same list,
    // labels and totals.
    void analysis()
    {
        QFETCH(QString, file);
        TestBackend be(TestBackend::Firebird);
        // Cases that need a database skip themselves when the backend cannot be started, with its
        // reason as the message.
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(writeSheet(fx.path(file), standardSheet()));
        addStandardCards();
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(file));
        // A real mouse click on "Analiz", checking that the button is wired to the analysis; most
        // other cases call Button1Click directly.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(labels(w), (QStringList{u"HESAP KODU"_s, u"HESAP ADI"_s, u"AÇIKLAMA"_s, u"TUTAR"_s}));
        // Names come from the cards, not from the sheet's name column; row 5 (no code) is left
        // out, leaving a gap in the sequence numbers; the amounts follow the rules traced at
        // standardSheet.
        QCOMPARE(workList(w), (QStringList{
                                  u"1|C1|Kart C1|Ocak aidatı|100"_s,
                                  u"2|C2|Kart C2|Şubat|250.5"_s,
                                  u"4|C3|Kart C3|kesirli|0.3"_s,
                                  u"5|C4|Kart C4|boş tutar|0"_s,
                                  u"6|C5|Kart C5|metin tutar|1234.56"_s,
                                  u"7|120|Kart 120|sayı kod|10"_s,
                                  u"8|C6|Kart C6|negatif|-12.35"_s,
                              }));
        // Every code has a card and every amount is valid, so "Aktar" stays enabled.
        QVERIFY(w.Button2->isEnabled());
        // The footer shows the row count in column 0 and the amount total in column 4, formatted
        // with the Turkish locale: 1583.01 becomes "1.583,01".
        QCOMPARE(w.footer->text(0), u"7"_s);
        QCOMPARE(w.footer->text(4), u"1.583,01"_s);
        // The grid shows the same list under its headings.
        QCOMPARE(w.grid->model()->rowCount(), 7);
        QCOMPARE(w.grid->model()->headerData(0, Qt::Horizontal).toString(), u"SIRA"_s);
        QCOMPARE(w.grid->model()->headerData(2, Qt::Horizontal).toString(), u"HESAP ADI"_s);
        // The third grid row holds sequence number 4, because the gap at sheet row 5 is kept in
        // the numbering.
        QCOMPARE(w.grid->model()->index(2, 0).data().toString(), u"4"_s);
    }

    // Other column choices read other columns; the heading labels follow them.
    void otherColumns()
    {
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(writeSheet(
            fx.path(u"a.xlsx"_s),
            {{1, 5, u"Tutar"_s}, {1, 7, u"Kod"_s}, {2, 5, 7.5}, {2, 7, u"C1"_s}, {2, 1, u"yanlış sütun"_s}}));
        addCard(u"C1"_s, u"Ali"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.edKodCol->setCurrentText(u"G"_s);
        w.edAckCol->setCurrentText(u"F"_s);
        w.edTutarCol->setCurrentText(u"E"_s);
        w.edStartLine->setCurrentText(u"2"_s);
        w.Button1Click();
        QCOMPARE(labels(w), (QStringList{u"Kod"_s, QString(), QString(), u"Tutar"_s}));
        QCOMPARE(workList(w), QStringList{u"1|C1|Ali||7.5"_s});
    }

    // Two unknown codes: both rows say so and "Aktar" is off; with the cards added it is on again.
    void unknownCodes()
    {
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), {{3, 1, u"C1"_s},
                                                  {3, 4, 1.0},
                                                  {4, 1, u"YOK1"_s},
                                                  {4, 4, 2.0},
                                                  {5, 1, u"C2"_s},
                                                  {5, 4, 3.0},
                                                  {6, 1, u"YOK2"_s},
                                                  {6, 4, 4.0}}));
        addCard(u"C1"_s, u"Bir"_s);
        addCard(u"C2"_s, u"İki"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        // The placeholder name the analysis puts in place of a missing card's name.
        const QString nf = u"** Cari Hesap Bulunamadı **"_s;
        QCOMPARE(workList(w), (QStringList{u"1|C1|Bir||1"_s, u"2|YOK1|"_s + nf + u"||2"_s, u"3|C2|İki||3"_s,
                                           u"4|YOK2|"_s + nf + u"||4"_s}));
        QVERIFY(!w.Button2->isEnabled());

        // Adding the cards and analysing again replaces the whole list: the placeholders give way
        // to the card names and "Aktar" is enabled again, with no error shown at any point.
        addCard(u"YOK1"_s, u"Yeni Bir"_s);
        addCard(u"YOK2"_s, u"Yeni İki"_s);
        w.Button1Click();
        QCOMPARE(workList(w), (QStringList{u"1|C1|Bir||1"_s, u"2|YOK1|Yeni Bir||2"_s, u"3|C2|İki||3"_s,
                                           u"4|YOK2|Yeni İki||4"_s}));
        QVERIFY(w.Button2->isEnabled());
        QVERIFY(rec.errors.isEmpty());
    }

    // A description longer than the record holds is not cut to fit: the analysis names the first
    // such cell, "Aktar" stays off and a transfer asked for all the same writes nothing.
    void overlongDescription()
    {
        // The limit is 128 characters: the 128-character description passes, while the 129- and
        // 300-character ones are refused.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), {{3, 1, u"C1"_s},
                                                  {3, 3, QString(128, u'a')},
                                                  {3, 4, 1.0},
                                                  {4, 1, u"C1"_s},
                                                  {4, 3, QString(129, u'b')},
                                                  {4, 4, 2.0},
                                                  {5, 1, u"C1"_s},
                                                  {5, 3, QString(300, u'c')},
                                                  {5, 4, 3.0}}));
        addCard(u"C1"_s, u"Bir"_s);
        const QString before = databaseState();
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        // All three rows are still listed, so that the user can see them; only "Aktar" is blocked.
        QCOMPARE(w.qTmp().rowCount(), 3);
        QVERIFY(!w.Button2->isEnabled());
        QCOMPARE(rec.errors.size(), 1);
        const QString message = rec.errors.first();
        // The single message names the first offending cell C4 (column C, sheet row 4), its length
        // 129, the limit 128, and the count of two refused rows.
        QVERIFY2(message.contains(u"C4 "_s) && message.contains(u"129"_s) && message.contains(u"128"_s) &&
                     message.contains(u"toplam 2 satır"_s),
                 qPrintable(message));

        // Calling Button2Click directly bypasses the disabled button; the transfer itself must
        // refuse again with a second error, show no completion message, and leave the snapshot
        // unchanged.
        w.edTarih->setValue(QDate(2013, 1, 5));
        w.Button2Click();
        QCOMPARE(rec.errors.size(), 2);
        QVERIFY(rec.infos.isEmpty());
        QCOMPARE(databaseState(), before);
    }

    // A sheet whose first rows are empty has a used range that starts lower; every row down to its
    // last one is still read.
    void emptyFirstRows()
    {
        // The first two sheet rows are empty, so the reader's used range begins at row 3, the
        // headings, and spans six rows down to row 8.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QList<C> cells{{3, 1, u"KOD"_s}, {3, 4, u"TUTAR"_s}};
        for (int row = 4; row <= 8; ++row)
            cells << C{row, 1, u"C1"_s} << C{row, 4, double(row)};
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), cells));
        QString error;
        const auto reader = SpreadsheetReader::openFile(fx.path(u"a.xlsx"_s), &error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->usedRange().firstRow, 3);
        QCOMPARE(reader->usedRange().rowCount(), 6);

        addCard(u"C1"_s, u"Bir"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        // Start row 4 puts the headings in row 3, so the code label reads "KOD" while data rows 4
        // to 8 give sequence numbers 1 to 5, whose amounts equal their sheet row numbers.
        w.edStartLine->setCurrentText(u"4"_s);
        w.Button1Click();
        QCOMPARE(workList(w), (QStringList{u"1|C1|Bir||4"_s, u"2|C1|Bir||5"_s, u"3|C1|Bir||6"_s,
                                           u"4|C1|Bir||7"_s, u"5|C1|Bir||8"_s}));
        QCOMPARE(w.lblKod->text(), u"KOD"_s);
    }

    // Start row 1 has no heading row: the labels keep "Sütun Adı" and the first row is data.
    void startRowOne()
    {
        // With start row 1 there is no row above to take headings from, so every label keeps the
        // placeholder and row 1 is read as data.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(
            writeSheet(fx.path(u"a.xlsx"_s), {{1, 1, u"C1"_s}, {1, 4, 5.0}, {2, 1, u"C1"_s}, {2, 4, 6.0}}));
        addCard(u"C1"_s, u"Bir"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.edStartLine->setCurrentText(u"1"_s);
        w.Button1Click();
        QCOMPARE(labels(w), QStringList(4, u"Sütun Adı"_s));
        QCOMPARE(workList(w), (QStringList{u"1|C1|Bir||5"_s, u"2|C1|Bir||6"_s}));
        QVERIFY(rec.errors.isEmpty());
    }

    // A name typed with double quotes opens the same file.
    void quotedFileName()
    {
        // The file name holds a space and a Turkish letter, and the text is wrapped in double
        // quotes as a typed or pasted path may be; the analysis must strip the quotes and open the
        // file.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QVERIFY(writeSheet(fx.path(u"boşluklu ad.xlsx"_s), {{3, 1, u"C1"_s}, {3, 4, 5.0}}));
        addCard(u"C1"_s, u"Bir"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(u'"' + fx.path(u"boşluklu ad.xlsx"_s) + u'"');
        w.Button1Click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(workList(w), QStringList{u"1|C1|Bir||5"_s});
    }

    // Analyses that cannot go on say why, and leave nothing that "Aktar" could transfer.
    void analysisErrors_data()
    {
        // Each row gives the kind of bad input and a text the single error message must contain:
        // the fixed no-file message, the file name, or the cell of the bad amount.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mustContain");
        QTest::newRow("no file name") << u"none"_s << u"Dosya seçilmelidir."_s;
        QTest::newRow("missing file") << u"missing"_s << u"yok.xlsx"_s;
        QTest::newRow("not a spreadsheet") << u"garbage"_s << u"bozuk.xlsx"_s;
        // In that sheet row 4 has no amount (read as 0) and row 5 holds the words "beş lira", so
        // the error names D5.
        QTest::newRow("amount not a number") << u"amount"_s << u"D5"_s;
        QTest::newRow("amount is a date") << u"amount-date"_s << u"D4"_s;
    }
    void analysisErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mustContain);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        // The card exists, so the preliminary analysis succeeds and leaves a one-row list that a
        // failed analysis must then clear.
        addCard(u"C1"_s, u"Bir"_s);
        Fixture fx;
        // A good analysis first, so that a failed one has a list to lose.
        QVERIFY(writeSheet(fx.path(u"iyi.xlsx"_s), {{3, 1, u"C1"_s}, {3, 4, 5.0}}));
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(fx.path(u"iyi.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 1);

        QString file;
        if (kind == u"missing"_s) {
            file = fx.path(u"yok.xlsx"_s);
        } else if (kind == u"garbage"_s) {
            file = fx.path(u"bozuk.xlsx"_s);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("bu bir tablo değil\n");
        } else if (kind == u"amount"_s) {
            file = fx.path(u"tutar.xlsx"_s);
            QVERIFY(writeSheet(
                file,
                {{3, 1, u"C1"_s}, {3, 4, 5.0}, {4, 1, u"C1"_s}, {5, 1, u"C1"_s}, {5, 4, u"beş lira"_s}}));
        } else if (kind == u"amount-date"_s) {
            file = fx.path(u"tarih.xlsx"_s);
            lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
            lxw_worksheet *sheet = workbook_add_worksheet(book, "Sayfa1");
            lxw_format *f = workbook_add_format(book);
            format_set_num_format(f, "dd.mm.yyyy");
            // The fields are year, month, day, hour, minute and second; the date number format
            // makes the reader see a date cell, which amountOf refuses.
            lxw_datetime d{2024, 3, 1, 0, 0, 0};
            // Zero-based row 3 and column 3 are sheet cell D4, the cell the message must name; no
            // heading row is written.
            worksheet_write_string(sheet, 3, 0, "C1", nullptr);
            worksheet_write_datetime(sheet, 3, 3, &d, f);
            QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        }
        // Drop the messages of the first analysis so that exactly one error is expected from the
        // failing one.
        rec.clear();
        w.JvFilenameEdit1->setText(file);
        w.Button1Click();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(rec.errors.first().contains(mustContain), qPrintable(rec.errors.first()));
        // With no file name nothing is opened, so the earlier list stays; every other failure
        // clears the list and disables "Aktar", leaving nothing that a transfer could write.
        if (kind == u"none"_s) {
            QCOMPARE(w.qTmp().rowCount(), 1); // nothing was read: the list stays
        } else {
            QCOMPARE(w.qTmp().rowCount(), 0);
            QVERIFY(!w.Button2->isEnabled());
        }
    }

    // "Aktar" without a date or before any analysis.
    void transferPreconditions()
    {
        // Transfer checks that run before any row is written: date first, then operation code,
        // then the empty list.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        const QString before = databaseState();
        MessageRecorder rec;
        TfExcelImport w;
        // The window is shown and made active so that the focus checks below can hold.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Button2->setFocus();
        // Without a date, the only error is the date message, focus moves to the date field and
        // the window stays open.
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(rec.errors, QStringList{u"Tarih girilmelidir."_s});
        QVERIFY(w.edTarih->hasFocus());
        QVERIFY(w.isVisible());

        rec.clear();
        w.edTarih->setValue(QDate(2013, 1, 5));
        // Index -1 leaves no operation type selected, which the transfer refuses with the
        // undefined-code message.
        w.edIslemTuru->setCurrentIndex(-1);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(rec.errors, QStringList{u"İşlem kodu tanımsız"_s});

        // Before any analysis the list is empty: nothing is written and the window closes.
        rec.clear();
        // With the date and type set but no analysis, the empty list counts as a finished
        // transfer: the completion message is shown and the dialog is accepted and closed, yet the
        // snapshot is unchanged.
        w.edIslemTuru->setCurrentIndex(0);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(databaseState(), before);
    }

    // A transfer writes one operation per row at the chosen date and time and posts it; the
    // statement shows it under the operation's name. The buttons are off while it runs.
    void transfer_data()
    {
        // Each backend gets a credit row (type index 1) and a debit row (index 0), named by the
        // operation and the backend's kind name.
        addBackendColumn();
        QTest::addColumn<int>("type");
        for (int backend : {0, 1}) {
            const QByteArray suffix = '@' + TestBackend::kindName(TestBackend::Kind(backend)).toLatin1();
            QTest::newRow(("credit" + suffix).constData()) << backend << 1;
            QTest::newRow(("debit" + suffix).constData()) << backend << 0;
        }
    }
    void transfer()
    {
        QFETCH(int, type);
        // The backend comes from the row's backend column.
        VEZA_BACKEND(be);
        Fixture fx;
        // Row 4 (C2) has no amount, so it transfers as 0; rows 3 and 5 both use C1, making its
        // total 150.75 + 20 = 170.75.
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), {{2, 1, u"KOD"_s},
                                                  {3, 1, u"C1"_s},
                                                  {3, 3, u"Ocak aidatı"_s},
                                                  {3, 4, 150.75},
                                                  {4, 1, u"C2"_s},
                                                  {4, 3, u"Şubat"_s},
                                                  {5, 1, u"C1"_s},
                                                  {5, 3, u"ikinci"_s},
                                                  {5, 4, 20.0}}));
        addCard(u"C1"_s, u"Ali Şahin"_s);
        addCard(u"C2"_s, u"Veli"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 3);
        // The type is the combo index: 0 is the default "Borçlandır", 1 is the credit type.
        w.edIslemTuru->setCurrentIndex(type);
        w.edTarih->setValue(QDate(2013, 1, 5));
        w.edSaat->setTime(QTime(9, 7, 3));

        QList<int> progress;
        bool buttonsOff = true;
        // Progress advances once per written row. Each nonzero value is recorded, and the buttons
        // must be disabled and isBusy true at that moment; the zero value a reset may emit is
        // ignored.
        QObject::connect(w.pbAktar, &QProgressBar::valueChanged, &w, [&](int value) {
            if (value == 0)
                return;
            progress << value;
            buttonsOff = buttonsOff && !w.Button1->isEnabled() && !w.Button2->isEnabled() && w.isBusy();
            // A second press while the first transfer runs starts nothing.
            w.Button2Click();
            w.Button1Click();
        });
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        QVERIFY(!w.isVisible());
        // One progress step per row for the three rows.
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
        QVERIFY(buttonsOff);

        // The expected stored operation code follows from the chosen type.
        const int code = type == 1 ? IslemKodu::Alacaklandir : IslemKodu::Borclandir;
        TOdmCariIslem islem;
        islem.GetAll();
        QStringList records;
        QSet<QString> tokens;
        // Each stored operation carries meta text with a token in the valid form; three distinct
        // tokens for three rows show that each row got its own.
        for (islem.First(); islem.NotEof(); islem.Next()) {
            // No conversion: the meta text holds the row's save token alone.
            const MetaMetni meta = metaMetniOku(islem.Meta());
            QVERIFY2(jetonBicimi(meta.jeton), qPrintable(islem.Meta()));
            tokens.insert(meta.jeton);
            records << QString::number(islem.IKod()) + u' ' + islem.Zaman() + u' ' + islem.Kodu() + u' ' +
                           islem.Tutar().toSql() + u' ' + QString::number(islem.KarsiHesapTuru()) + u" ["_s +
                           islem.KarsiHesapKodu() + u"] ["_s + meta.cevrim + u"] "_s + islem.Ack();
        }
        QCOMPARE(tokens.size(), 3);
        records.sort();
        const QString c = QString::number(code);
        // Each record holds the code, the date and time chosen in the window, the account code,
        // the amount, counter-account type 0 with an empty code, an empty conversion and the
        // description; the C2 row is written even with amount 0.
        QCOMPARE(records, (QStringList{c + u" 2013-01-05 09:07:03 C1 150.75 0 [] [] Ocak aidatı"_s,
                                       c + u" 2013-01-05 09:07:03 C1 20 0 [] [] ikinci"_s,
                                       c + u" 2013-01-05 09:07:03 C2 0 0 [] [] Şubat"_s}));

        // The statement of C1: two movements under the operation's name, on the right side.
        TOdmCariKartHrk hrk;
        // The statement of C1 lists its two movements under the name of the chosen operation type.
        hrk.GetAll(u"C1"_s);
        const Money net = hrk.GetHrkList();
        const ResultSet *list = hrk.HrkList();
        QCOMPARE(list->rowCount(), 2);
        const QString name = type == 1 ? u"Alacaklandır"_s : u"Borçlandır"_s;
        for (int r = 0; r < list->rowCount(); ++r)
            QCOMPARE(list->text(r, list->indexOf(u"ISLEMTURU"_s)), name);
        const Money total = m("170.75");
        // The net of the list is positive for debit and negative for credit: 170.75 or -170.75;
        // the per-side total holds 170.75 on the chosen side.
        QCOMPARE(net, type == 1 ? -total : total);
        QCOMPARE(type == 1 ? hrk.tAlck : hrk.tBorc, total);
        TOdmCariKartlar kart;
        QVERIFY(kart.GetByKod(u"C1"_s));
        // C1's balance carries the same sign as the net, and C2's balance stays zero because its
        // only movement was 0.
        QCOMPARE(kart.Bakiye(), type == 1 ? -total : total);
        QVERIFY(kart.GetByKod(u"C2"_s));
        QCOMPARE(kart.Bakiye(), Money());
    }

    // A row the database refuses in the middle of a transfer: nothing of the transfer stays, the
    // user is told, and the window stays open with its list.
    void failedTransferLeavesNothing_data()
    {
        // Two ways to make the database refuse row 3: a trigger that raises an exception when C3
        // is inserted, or a row-3 description in a script that, by this case's name, lies outside
        // the database code page.
        QTest::addColumn<QString>("how");
        QTest::newRow("engine refuses a movement") << u"trigger"_s;
        QTest::newRow("character outside the code page") << u"codepage"_s;
    }
    void failedTransferLeavesNothing()
    {
        QFETCH(QString, how);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QList<C> cells;
        // Five rows C1 to C5 with amounts 10 to 50; only row 3 is refused.
        for (int i = 1; i <= 5; ++i) {
            const int row = i + 2;
            cells << C{row, 1, u"C%1"_s.arg(i)} << C{row, 4, 10.0 * i}
                  << C{row, 3, how == u"codepage"_s && i == 3 ? u"açıklama 漢字"_s : u"satır %1"_s.arg(i)};
        }
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), cells));
        for (int i = 1; i <= 5; ++i)
            addCard(u"C%1"_s.arg(i), u"Kart %1"_s.arg(i));
        if (how == u"trigger"_s) {
            // A database exception with its own message and a BEFORE INSERT trigger on the
            // movement table that raises it for account C3.
            be.exec(u"CREATE EXCEPTION E_REDDET 'Bu hesaba hareket yazılamaz'"_s);
            be.exec(u"CREATE TRIGGER T_REDDET FOR carhrk BEFORE INSERT AS BEGIN "
                    u"IF (NEW.carkod = 'C3') THEN EXCEPTION E_REDDET; END"_s);
        }
        // One earlier operation that must survive untouched.
        {
            MessageRecorder quiet;
            TfExcelImport first;
            QVERIFY(writeSheet(fx.path(u"ilk.xlsx"_s), {{3, 1, u"C1"_s}, {3, 4, 1.0}}));
            first.JvFilenameEdit1->setText(fx.path(u"ilk.xlsx"_s));
            first.Button1Click();
            first.edTarih->setValue(QDate(2013, 1, 1));
            first.Button2Click();
            QCOMPARE(quiet.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        }
        // The snapshot taken after the earlier transfer is what must remain after the failed one.
        const QString before = databaseState();
        QVERIFY(before.contains(u"islem 65538 C1 1"_s));

        MessageRecorder rec;
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 5);
        w.edTarih->setValue(QDate(2013, 1, 5));
        QTest::mouseClick(w.Button2, Qt::LeftButton);

        // One error, passing the trigger's own message through to the user, and no completion
        // message.
        QCOMPARE(rec.errors.size(), 1);
        if (how == u"trigger"_s)
            QVERIFY2(rec.errors.first().contains(u"Bu hesaba hareket yazılamaz"_s),
                     qPrintable(rec.errors.first()));
        QVERIFY(rec.infos.isEmpty());
        // Rows 1 and 2 were also undone: the snapshot equals the one taken before the transfer.
        QCOMPARE(databaseState(), before);
        // The window stays open, no longer busy, with both buttons enabled and all five rows
        // listed, so that the user can press "Aktar" again once the cause is gone.
        QVERIFY(w.isVisible());
        QVERIFY(!w.isBusy());
        QVERIFY(w.Button1->isEnabled());
        QVERIFY(w.Button2->isEnabled());
        QCOMPARE(w.qTmp().rowCount(), 5);
    }

    // A row the phone refuses in the middle of a transfer: the rows before stay on the phone, the
    // message says so, and once the cause is gone "Aktar" writes the rest, each row once.
    void failedRowOnPhone()
    {
        // On the phone backend each row is stored on its own, so rows written before a failure
        // stay written.
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        QList<C> cells;
        for (int i = 1; i <= 5; ++i)
            cells << C{i + 2, 1, u"C%1"_s.arg(i)} << C{i + 2, 4, 10.0 * i};
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), cells));
        for (int i = 1; i <= 5; ++i)
            addCard(u"C%1"_s.arg(i), u"Kart %1"_s.arg(i));
        // A BEFORE INSERT trigger on the movement table that aborts when C3 is inserted, with its
        // own message.
        be.exec(u"CREATE TRIGGER t_reddet BEFORE INSERT ON carhrk WHEN NEW.carkod = 'C3' "
                u"BEGIN SELECT RAISE(ABORT, 'Bu hesaba hareket yazılamaz'); END"_s);

        MessageRecorder rec;
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        w.edTarih->setValue(QDate(2013, 1, 5));
        w.Button2Click();
        QCOMPARE(rec.errors.size(), 1);
        // The message says row 3 could not be saved, that the first 2 rows were written to the
        // phone and that the rest were not transferred.
        QVERIFY2(
            rec.errors.first().startsWith(
                u"3 sıradaki işlem kaydedilemedi; ilk 2 satır telefona yazıldı, kalanlar aktarılmadı."_s),
            qPrintable(rec.errors.first()));
        QVERIFY(w.isVisible());
        // The list keeps only the three rows not yet written: rows 3 to 5.
        QCOMPARE(workList(w).size(), 3);

        // Once the trigger is gone, "Aktar" writes the three remaining rows; each of the five
        // accounts then has one operation and a balance of 10 times its number.
        be.exec(u"DROP TRIGGER t_reddet"_s);
        rec.clear();
        w.Button2Click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        TOdmCariIslem islem;
        islem.GetAll();
        QStringList records;
        for (islem.First(); islem.NotEof(); islem.Next())
            records << islem.Kodu() + u' ' + islem.Tutar().toSql();
        records.sort();
        QCOMPARE(records, (QStringList{u"C1 10"_s, u"C2 20"_s, u"C3 30"_s, u"C4 40"_s, u"C5 50"_s}));
        TOdmCariKartlar kart;
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(kart.GetByKod(u"C%1"_s.arg(i)));
            QCOMPARE(kart.Bakiye(), Money::fromWhole(10 * i));
        }
    }

    // A phone link broken at each request of a transfer, with every kind of break, then "Aktar"
    // once more: every row lands exactly once (a row whose insert answer was lost is found, not
    // inserted again) and every balance equals its movements.
    void phoneBreakThenAktarAgain_data()
    {
        // Fault kinds the phone server can inject: no greeting, closing after the greeting,
        // closing midway through an answer, a garbage answer, or an answer delayed by 1500 ms.
        QTest::addColumn<QString>("fault");
        for (const QString &f : {u"no-greeting"_s, u"close-after-greeting"_s, u"close-mid-answer"_s,
                                 u"garbage"_s, u"delay:1500"_s})
            QTest::newRow(qPrintable(f)) << f;
    }
    void phoneBreakThenAktarAgain()
    {
        QFETCH(QString, fault);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        // A delayed answer counts as lost once the wait is over.
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 500);
        addCard(u"C1"_s, u"Ali"_s);
        addCard(u"C2"_s, u"Veli"_s);
        Fixture fx;
        MessageRecorder rec;
        // Each break point on the book the earlier points left: they must stay as they are.
        bool wentThrough = false;
        for (int n = 0; n < 40 && !wentThrough; ++n) {
            // Every pass prefixes its descriptions with its own number, so that its rows can be
            // told apart from the rows of earlier passes in the same book.
            const QString pass = u"geçiş %1 "_s.arg(n);
            const QString file = fx.path(u"p%1.xlsx"_s.arg(n));
            QVERIFY(writeSheet(file, {{3, 1, u"C1"_s},
                                      {3, 3, QString(pass + u"a"_s)},
                                      {3, 4, 10.0},
                                      {4, 1, u"C2"_s},
                                      {4, 3, QString(pass + u"b"_s)},
                                      {4, 4, 20.0}}));
            TfExcelImport w;
            w.show();
            w.JvFilenameEdit1->setText(file);
            w.Button1Click();
            QCOMPARE(w.qTmp().rowCount(), 2);
            w.edTarih->setValue(QDate(2013, 1, 5));
            rec.clear();
            // The fault is armed only for the first transfer and turned off right after it, so
            // "Aktar" pressed again runs over a sound link.
            QVERIFY(be.phone()->setFault(fault, n));
            w.Button2Click();
            QVERIFY(be.phone()->setFault(u"none"_s));
            if (rec.errors.isEmpty()) {
                // The break came after the last request.
                wentThrough = true;
            } else {
                // After a break the window stays open, and "Aktar" again must finish without any
                // error, finding a row whose insert answer was lost instead of inserting it twice.
                QVERIFY(w.isVisible());
                rec.clear();
                w.Button2Click();
                QVERIFY2(rec.errors.isEmpty(), qPrintable(u"%1: "_s.arg(n) + rec.errors.join(u'|')));
            }
            QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
            TOdmCariIslem islem;
            islem.GetAll();
            QStringList landed;
            for (islem.First(); islem.NotEof(); islem.Next())
                if (islem.Ack().startsWith(pass))
                    landed << islem.Kodu() + u' ' + islem.Tutar().toSql() + u' ' + islem.Ack();
            landed.sort();
            // This pass left exactly its two rows, neither missing nor doubled.
            QCOMPARE(landed, (QStringList{u"C1 10 "_s + pass + u"a"_s, u"C2 20 "_s + pass + u"b"_s}));
            // The total of 2 * (n + 1) shows that every earlier pass also left exactly two
            // records.
            QCOMPARE(islem.RecordCount(), 2 * (n + 1));
            // The consistency check over the whole book, where every balance must equal its
            // movements, reports nothing.
            QCOMPARE(wholeBookFaults(), QString());
        }
        QVERIFY2(wentThrough, "the transfer never went through");
        // Each pass posted 20 to C2 once, on the side of the chosen type.
        TOdmCariIslem islem;
        islem.GetAll();
        // Each pass wrote two operations and posted 20 to C2 once; the absolute value is compared
        // because the sign depends on the side of the operation type.
        const int passes = islem.RecordCount() / 2;
        TOdmCariKartlar kart;
        QVERIFY(kart.GetByKod(u"C2"_s));
        const Money bakiye = kart.Bakiye();
        QCOMPARE(bakiye.isNegative() ? -bakiye : bakiye, Money::fromWhole(20 * passes));
    }

    // The transfer's commit on a server cut off before its answer came: the book is asked, the
    // user told; when that could not be told, "Aktar" again looks every row up by its token
    // first. Every row lands once.
    void commitCutOffThenAktarAgain_data()
    {
        // Four rows: either the commit's answer or the commit request itself is dropped, and the
        // server either keeps taking new connections or refuses them; each row gives the phrase
        // the user must be told.
        QTest::addColumn<bool>("answerLost"); // else the commit itself is lost
        QTest::addColumn<bool>("gone");       // the server takes no new connection after the cut
        QTest::addColumn<QString>("told");
        QTest::newRow("answer lost") << true << false << u"işlem kaydedilmiş."_s;
        QTest::newRow("commit lost") << false << false << u"Aktar ile yeniden aktarabilirsiniz."_s;
        QTest::newRow("answer lost, server gone") << true << true << u"hiçbir satır iki kez yazılmaz."_s;
        QTest::newRow("commit lost, server gone") << false << true << u"hiçbir satır iki kez yazılmaz."_s;
    }
    void commitCutOffThenAktarAgain()
    {
        QFETCH(bool, answerLost);
        QFETCH(bool, gone);
        QFETCH(QString, told);
        // The server is started once and kept for all rows of this case; cleanupTestCase releases
        // it.
        if (!m_server)
            m_server = std::make_unique<FbTestServer>();
        VEZA_REQUIRE_FB_SERVER(*m_server);
        // Each row uses a book with a new name, so that no row sees the records of another.
        const QString book = u"aktarim%1.fdb"_s.arg(++m_books);
        RelayedServerBook served(*m_server, book);
        QVERIFY(served.isReady());
        // The relay sits between the window and the server, so the link can be cut at a chosen
        // request.
        TcpRelay &relay = served.relay();
        MessageRecorder rec;
        addCard(u"C1"_s, u"Ali"_s);
        addCard(u"C2"_s, u"Veli"_s);
        Fixture fx;
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), {{3, 1, u"C1"_s},
                                                  {3, 3, u"bir"_s},
                                                  {3, 4, 10.0},
                                                  {4, 1, u"C2"_s},
                                                  {4, 3, u"iki"_s},
                                                  {4, 4, 20.0}}));
        // A commit that gets no answer within 1000 ms counts as cut off.
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Database/CommitTimeoutMs"_s, 1000);
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 2);
        w.edTarih->setValue(QDate(2013, 1, 5));
        rec.clear();
        // Runs just before the transfer's commit: the next request, the commit, has either its
        // answer or the request itself dropped, and new connections are refused when the server is
        // to look gone.
        DMdb().setBeforeCommit([&] {
            relay.cutAtNextRequest(answerLost ? TcpRelay::Cut::DropAnswer : TcpRelay::Cut::DropRequest);
            relay.setNewConnections(gone ? TcpRelay::NewConnections::Refuse
                                         : TcpRelay::NewConnections::Forward);
        });
        w.Button2Click();
        // Forwarding is restored before the retry, so that the second "Aktar" can reach the book.
        relay.setNewConnections(TcpRelay::NewConnections::Forward);
        const QString said = (rec.infos + rec.errors).join(u'|');
        // Every variant reports the cut connection together with its own phrase, which is either
        // in an info or in an error message.
        QVERIFY2(said.contains(u"bağlantı kesildi"_s) && said.contains(told), qPrintable(said));
        // When only the answer was lost and the book can still be asked, the window learns that
        // the commit went through: two infos, and the window closes.
        if (answerLost && !gone) {
            QCOMPARE(rec.infos.size(), 2); // what the book said, then "Excel Aktarım tamamlandı"
            QVERIFY(!w.isVisible());
        } else {
            // In the other variants the user gets one error, while the window stays open with both
            // rows.
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY(w.isVisible());
            QCOMPARE(w.qTmp().rowCount(), 2);
            // Until the server notices the cut connection, its transaction holds the cards.
            QVERIFY(waitUntilAloneOnServer());
            rec.clear();
            // "Aktar" again looks up each row by its token first, so rows already committed are
            // not written a second time.
            w.Button2Click();
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        }
        TOdmCariIslem islem;
        islem.GetAll();
        QStringList landed;
        for (islem.First(); islem.NotEof(); islem.Next())
            landed << islem.Kodu() + u' ' + islem.Tutar().toSql() + u' ' + islem.Ack();
        landed.sort();
        // Whatever the variant, each row is in the book exactly once and the consistency check
        // finds nothing.
        QCOMPARE(landed, (QStringList{u"C1 10 bir"_s, u"C2 20 iki"_s}));
        QCOMPARE(wholeBookFaults(), QString());
    }

    // What people have besides .xlsx: a .csv as Turkish Excel saves it (semicolons, decimal comma,
    // Windows-1254), and an .xls whose amounts are formulas (their last results count).
    void otherFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("csv") << u"aktarim.csv"_s;
        QTest::newRow("xls with formulas") << u"aktarim.xls"_s;
    }
    void otherFiles()
    {
        QFETCH(QString, file);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        const QString path = fx.path(file);
        // The CSV uses the Windows-1254 encoding, semicolon separators and CRLF line ends, a
        // quoted description holding a semicolon, and decimal-comma amounts, one of them with a
        // thousands point.
        if (file.endsWith(u".csv"_s)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringEncoder("windows-1254")(
                u"Aktarım listesi;;;\r\nHESAP KODU;HESAP ADI;AÇIKLAMA;TUTAR\r\n"
                "C1;Kart C1;\"Ocak; aidatı\";1.234,56\r\n"
                "C2;Kart C2;Şubat;-0,5\r\n"_s));
        } else {
            // The prepended snippet supplies xlwt and the results table used below; each formula
            // cell is written with a cached last result, which the reader uses as the cell's
            // value, including the formula that builds the code C2.
            const QString script = vezatest::xlwtWithFormulaResults() + uR"(
import sys
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Sayfa1')
ws.write(1, 0, 'HESAP KODU'); ws.write(1, 1, 'HESAP ADI'); ws.write(1, 2, 'AÇIKLAMA'); ws.write(1, 3, 'TUTAR')
ws.write(2, 0, 'C1'); ws.write(2, 2, xlwt.Formula('"Ocak; "&"aidatı"')); results[(2, 2)] = ('s', 'Ocak; aidatı')
ws.write(2, 3, xlwt.Formula('1000+234.56')); results[(2, 3)] = ('n', 1234.56)
ws.write(3, 0, xlwt.Formula('"C"&"2"')); results[(3, 0)] = ('s', 'C2')
ws.write(3, 2, 'Şubat'); ws.write(3, 3, xlwt.Formula('-1/2')); results[(3, 3)] = ('n', -0.5)
wb.save(sys.argv[1])
)"_s;
            QProcess python;
            python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, path});
            QVERIFY(python.waitForFinished(60000));
            QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        }
        // The standard cards cover C1 and C2, so both rows get card names and "Aktar" stays
        // enabled.
        addStandardCards();
        MessageRecorder rec;
        TfExcelImport w;
        w.JvFilenameEdit1->setText(path);
        w.Button1Click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(labels(w), (QStringList{u"HESAP KODU"_s, u"HESAP ADI"_s, u"AÇIKLAMA"_s, u"TUTAR"_s}));
        // Both formats give the same two rows: the semicolon inside the description is kept, and
        // the amounts are 1234.56 and -0.5.
        QCOMPARE(workList(w),
                 (QStringList{u"1|C1|Kart C1|Ocak; aidatı|1234.56"_s, u"2|C2|Kart C2|Şubat|-0.5"_s}));
        QVERIFY(w.Button2->isEnabled());
    }

    // "Örnek Dosya" writes what the window reads: with the book's own accounts it analyses clean,
    // in the columns and from the row the window is set to.
    void sampleFile_data()
    {
        // Whether the book has cards, and which start row to use; the second row also moves every
        // column, so the sample must follow the window's settings.
        QTest::addColumn<bool>("cards");
        QTest::addColumn<QString>("startRow");
        QTest::newRow("with accounts") << true << u"3"_s;
        QTest::newRow("without accounts, other columns") << false << u"2"_s;
    }
    void sampleFile()
    {
        QFETCH(bool, cards);
        QFETCH(QString, startRow);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (cards)
            addStandardCards();
        Fixture fx;
        MessageRecorder rec;
        TfExcelImport w;
        QCOMPARE(w.btOrnek->text(), u"Örnek Dosya"_s);
        w.edStartLine->setCurrentText(startRow);
        if (!cards) {
            w.edKodCol->setCurrentText(u"B"_s);
            w.edAdCol->setCurrentText(u"E"_s);
            w.edAckCol->setCurrentText(u"A"_s);
            w.edTutarCol->setCurrentText(u"G"_s);
        }
        const QString path = fx.path(u"ornek.xlsx"_s);
        // writeSample writes the sample into the columns and from the start row the window is set
        // to, with headings in the row above.
        QVERIFY(w.writeSample(path));
        w.JvFilenameEdit1->setText(path);
        w.Button1Click();
        QCOMPARE(labels(w), (QStringList{u"Hesap Kodu"_s, u"Hesap Adı"_s, u"Açıklama"_s, u"Tutar"_s}));
        QCOMPARE(w.qTmp().rowCount(), 3);
        if (cards) {
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
            QVERIFY(w.Button2->isEnabled());
            // The first three cards in code order.
            QCOMPARE(workList(w), (QStringList{u"1|120|Kart 120|Örnek açıklama 1|100"_s,
                                               u"2|C1|Kart C1|Örnek açıklama 2|200"_s,
                                               u"3|C2|Kart C2|Örnek açıklama 3|300"_s}));
        } else {
            // Made-up codes the book does not know: listed, not transferable.
            QCOMPARE(workList(w).first(),
                     u"1|C001|"_s + TfExcelImport::notFoundName() + u"|Ocak ayı faturası|1234.5"_s);
            // Without cards the sample codes are unknown to the book, so the row shows the
            // placeholder name and "Aktar" stays disabled.
            QVERIFY(!w.Button2->isEnabled());
        }
    }

    // "Listeyi Kaydet": the analysed rows in the window's layout, refused ones first with the
    // reason and their row in the original file; corrected, the file analyses clean.
    void workListExport()
    {
        // "Listeyi Kaydet" is off until an analysis fills the list; after one it is on even when
        // "Aktar" is not.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        Fixture fx;
        // Three listed rows: a known code, an unknown code in sheet row 4, and a 130-character
        // description in sheet row 6; row 5 is empty and skipped.
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), {{2, 1, u"KOD"_s},
                                                  {3, 1, u"C1"_s},
                                                  {3, 2, u"Ali"_s},
                                                  {3, 3, u"tamam"_s},
                                                  {3, 4, 10.0},
                                                  {4, 1, u"YOK"_s},
                                                  {4, 2, u"Yeni Müşteri"_s},
                                                  {4, 3, u"kodu bilinmiyor"_s},
                                                  {4, 4, 20.5},
                                                  {6, 1, u"C2"_s},
                                                  {6, 3, QString(130, u'ç')},
                                                  {6, 4, 30.0}}));
        addCard(u"C1"_s, u"Ali Şahin"_s);
        addCard(u"C2"_s, u"Veli"_s);
        MessageRecorder rec;
        TfExcelImport w;
        QVERIFY(!w.btListe->isEnabled());
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 3);
        QVERIFY(!w.Button2->isEnabled());
        QVERIFY(w.btListe->isEnabled());
        const QString out = fx.path(u"a-analiz.xlsx"_s);
        // writeWorkList writes the analysed list back as a sheet in the same layout: headings in
        // row 2, data from row 3, with a status column E and the original sheet row in column F.
        QVERIFY(w.writeWorkList(out));

        QString error;
        auto sheet = SpreadsheetReader::openFile(out, &error);
        QVERIFY2(sheet, qPrintable(error));
        // Refused first, in file order: the unknown code (row 4), the long description (row 6).
        QCOMPARE(sheet->text(2, 5), u"Durum"_s);
        QCOMPARE(sheet->text(3, 1), u"YOK"_s);
        QCOMPARE(sheet->text(3, 2), u"Yeni Müşteri"_s);
        QCOMPARE(sheet->text(3, 5), u"Bu kodla bir cari hesap yok."_s);
        QCOMPARE(sheet->decimalText(3, 6), u"4"_s);
        QCOMPARE(sheet->decimalText(3, 4), u"20.5"_s);
        QCOMPARE(sheet->text(4, 1), u"C2"_s);
        // The overlong description is exported whole rather than shortened, so that the user can
        // cut it to size.
        QCOMPARE(sheet->text(4, 3), QString(130, u'ç')); // whole, for shortening by hand
        QCOMPARE(sheet->text(4, 5), u"Açıklama 130 karakter; en fazla 128 olabilir."_s);
        QCOMPARE(sheet->text(5, 1), u"C1"_s);
        QCOMPARE(sheet->text(5, 2), u"Ali Şahin"_s);
        QVERIFY(sheet->text(5, 5).isEmpty());

        // Corrected (the card added, the description cut), the exported file analyses clean.
        addCard(u"YOK"_s, u"Yeni Müşteri"_s);
        // The corrected rows in another order, with the description cut to the 128-character limit
        // and the missing card added; the analysis must then be clean.
        QVERIFY(writeSheet(fx.path(u"duzeltilmis.xlsx"_s), {{3, 1, u"YOK"_s},
                                                            {3, 4, 20.5},
                                                            {4, 1, u"C2"_s},
                                                            {4, 3, QString(128, u'ç')},
                                                            {4, 4, 30.0},
                                                            {5, 1, u"C1"_s},
                                                            {5, 4, 10.0}}));
        rec.clear();
        w.JvFilenameEdit1->setText(fx.path(u"duzeltilmis.xlsx"_s));
        w.Button1Click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QVERIFY(w.Button2->isEnabled());
    }

    // "İptal" during a transfer: on a database nothing of it lands; on the phone the rows before
    // stay, the message says how many, and the list keeps only the rows left to transfer.
    void transferCancelled_data()
    {
        // One row per backend, made by the shared cancel-row helper.
        addBackendColumn();
        addBackendRows("cancel");
    }
    void transferCancelled()
    {
        VEZA_BACKEND(be);
        Fixture fx;
        QList<C> cells;
        // Forty rows for C1 with amounts 1 to 40, so that the cancel at step 3 comes well before
        // the end.
        for (int i = 0; i < 40; ++i)
            cells << C{3 + i, 1, u"C1"_s} << C{3 + i, 4, 1.0 + i};
        QVERIFY(writeSheet(fx.path(u"a.xlsx"_s), cells));
        addCard(u"C1"_s, u"Ali"_s);
        MessageRecorder rec;
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(fx.path(u"a.xlsx"_s));
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 40);
        w.edTarih->setValue(QDate(2013, 1, 5));
        // The recorder cancels the running work when it reaches step 3.
        rec.cancelWorkAtStep = 3;
        w.Button2Click();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(rec.infos.isEmpty());
        QVERIFY(w.isVisible());
        QVERIFY(!w.isBusy());
        TOdmCariIslem islem;
        islem.GetAll();
        // On the database the transfer is all or nothing, so a cancel leaves no record and the
        // message says that no row was transferred.
        if (be.kind() == TestBackend::Firebird) {
            QCOMPARE(rec.errors.first(), u"Aktarım iptal edildi; hiçbir satır aktarılmadı."_s);
            QCOMPARE(islem.RecordCount(), 0);
        } else {
            // On the phone the message names how many rows were already written; exactly that many
            // records must exist, and fewer than all 40.
            static const QRegularExpression said(
                u"^Aktarım iptal edildi; ilk (\\d+) satır telefona yazıldı"_s);
            const auto match = said.match(rec.errors.first());
            QVERIFY2(match.hasMatch(), qPrintable(rec.errors.first()));
            QCOMPARE(islem.RecordCount(), match.captured(1).toInt());
            QVERIFY(islem.RecordCount() < 40);
        }

        // "Aktar" again completes the transfer: every row once, none twice.
        rec.clear();
        // -1 turns cancelling off for the retry.
        rec.cancelWorkAtStep = -1;
        QVERIFY(w.Button2->isEnabled());
        // The retry writes only what is left: the sorted amounts must be exactly 1 to 40, each
        // once, on either backend.
        w.Button2Click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        QCOMPARE(rec.infos, QStringList{u"Excel Aktarım tamamlandı"_s});
        islem.GetAll();
        QList<Money> amounts;
        for (islem.First(); islem.NotEof(); islem.Next())
            amounts << islem.Tutar();
        std::sort(amounts.begin(), amounts.end());
        QList<Money> expected;
        for (int i = 0; i < 40; ++i)
            expected << Money::fromWhole(1 + i);
        QCOMPARE(amounts, expected);
    }

    // The tools menu's "Excel'den aktarım" opens the import as a modal window.
    void toolsMenuOpensImport()
    {
        MessageRecorder rec;
        // Registers the tool commands so that the menu's Excel button has a command to run.
        registerToolCommands();
        TfToolsMenu menu;
        menu.show();
        QString title;
        bool modal = false;
        // The modal dialog blocks inside the click, so a 20 ms timer running in the dialog's event
        // loop finds it, records its title and modality, and rejects it so that the click returns.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<TfExcelImport *>(QApplication::activeModalWidget())) {
                poll.stop();
                title = d->windowTitle();
                modal = d->isModal();
                d->reject();
            }
        });
        poll.start();
        QTest::mouseClick(menu.btExcel, Qt::LeftButton);
        QCOMPARE(title, u"Excel'den Aktarım"_s);
        QVERIFY(modal);
        // Removes the registered commands so that later cases start without them.
        MenuCommands::clear();
    }

    // Stops the shared server the cut-commit case started, if any was created.
    void cleanupTestCase() { m_server.reset(); }

private:
    // Created on first use by commitCutOffThenAktarAgain and shared by its rows.
    std::unique_ptr<FbTestServer> m_server; // for the cases that cut the link to a server
    // Incremented for each such row to give every row a book with a new name.
    int m_books = 0;
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
VEZA_TEST_MAIN(TestExcelImport)
#include "tst_excelimport.moc"

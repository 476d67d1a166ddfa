/*
 * Checks the cash-book report screen TfRapKasaDefteri and the report pipeline behind it against
 * one temporary database held in m_db. Cases seed cash collections through collect(), which posts
 * them with islemKaydet. cleanup() empties the cash movement tables and zeroes the card balances
 * after each case. The screen cases click buttons and read back the prepared TableReport, its
 * preview sheet, and the files written by saveTo or printTo. The PDF cases read text, page count
 * and page size back through pdftotext and pdfinfo processes, and skip when those tools are not on
 * the path.
 */
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/TfRaporlar.h"
#include "data/DMdb.h"
#include "data/ResultSet.h"
#include "posting/IslemKaydi.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "report/LedgerReports.h"
#include "sheets/SpreadsheetReader.h"
#include "shell/MenuCommands.h"
#include "tools/OptionalDateEdit.h"
#include "tools/ReportPreview.h"
#include "tools/TfKasaRaporAK.h"
#include "tools/TfRapKasaDefteri.h"
#include "tools/ToolCommands.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The text of a PDF as pdftotext reads it; empty when the tool is missing.
QString pdfText(const QString &path)
{
    // Runs pdftotext with -layout, writing to standard output (the trailing "-"), so the text
    // keeps its column layout and no temporary file is needed. A 30-second wait that times out, or
    // a non-zero exit, yields the empty string, so later contains() checks fail.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Asks pdfinfo for the document summary and takes the number after "Pages:". It returns -1 when
// the tool fails, times out or prints no such line, and no comparison against a real count accepts
// that.
int pdfPageCount(const QString &path)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    const auto m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns the page size in points, rounded to whole numbers, as "WIDTHxHEIGHT". For example, "Page
// size: 595.276 x 841.89 pts" becomes "595x842". It is empty when pdfinfo does not finish or the
// line is missing.
QString pdfPageSize(const QString &path)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {path});
    if (!p.waitForFinished(30000))
        return {};
    static const QRegularExpression size(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s);
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QString::number(qRound(m.captured(1).toDouble())) + u'x' +
                              QString::number(qRound(m.captured(2).toDouble()))
                        : QString();
}

// Fraction of pixels that are not white.
double inkShare(const QImage &image, const QRect &area)
{
    // Counts pixels whose HSL lightness is below 200 of 255 as ink, over the rectangle including
    // its bottom row and right column, and divides by width × height. For example, 30 dark pixels
    // in a 10×300 strip give 0.01.
    qint64 ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 200)
                ++ink;
    return double(ink) / double(area.width() * area.height());
}

// True only when both tools are found on the path; the PDF cases call it before anything else and
// skip rather than fail.
bool havePoppler()
{
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty();
}

} // namespace

// The TempDb member lives for the whole run, so every case shares one database and relies on
// cleanup() for an empty start.
class TestKasaDefteri : public QObject
{
    Q_OBJECT

    TempDb m_db;

    // A cash collection of `whole` TL on `day`.
    static bool collect(qint64 whole, const QDate &day)
    {
        // Builds a KasaTahsilat posting whose amount and result are both the whole amount, with
        // ACarKod TL, at 11:30 on the given day. Success is islemKaydet returning a positive
        // value.
        IslemKaydi k;
        k.posting.IKod = IslemKodu::KasaTahsilat;
        k.posting.ATutar = k.posting.ASonuc = Money::fromWhole(whole);
        k.posting.ACarKod = u"TL"_s;
        k.posting.AAck = u"peşin satış"_s;
        k.tarih = day;
        k.saat = QTime(11, 30);
        return islemKaydet(k) > 0;
    }

    // Reads the TL row of kaskart straight from the database, so checks compare the report against
    // the card's own balance rather than a sum the test makes.
    static Money storedBalance()
    {
        // The query yields one row; cell (0,0) is its bakiye.
        ResultSet rs;
        DMdb().select(u"select bakiye from kaskart where kaskod = 'TL'"_s, rs);
        return rs.money(0, 0);
    }

private slots:
    // Stops the run at once when the temporary database could not be made, showing the reason.
    void initTestCase() { QVERIFY2(m_db.isValid(), qPrintable(m_db.errorString())); }
    // Every case starts from the book's empty cash boxes.
    void cleanup()
    {
        // Movements in kashrk go first, then the kasislem postings, then every kaskart balance
        // returns to zero. Without this, a case would see the previous case's collections in its
        // totals and row counts.
        DMdb().execute(u"delete from kashrk"_s);
        DMdb().execute(u"delete from kasislem"_s);
        DMdb().execute(u"update kaskart set bakiye = 0"_s);
    }

    void screen()
    {
        // The screen is checked as freshly built, with nothing chosen or clicked, so every value
        // below is a default.
        MessageRecorder rec;
        TfRapKasaDefteri w;
        QCOMPARE(w.caption(), u"Kasa Defteri"_s);
        QCOMPARE(w.hdrLbl->text(), QString());
        QCOMPARE(w.btView->text(), u"Görüntüle"_s);
        QCOMPARE(w.btPrint->text(), u"Yazdır"_s);
        QCOMPARE(w.pcMain->count(), 2);
        QCOMPARE(w.pcMain->tabText(0), u"Rapor Tasarımı"_s);
        QCOMPARE(w.pcMain->tabText(1), u"Arama koşulları"_s);
        QCOMPARE(w.pcMain->currentIndex(), 0);
        QCOMPARE(w.grdTasarim->horizontalHeaderItem(0)->text(), u"RAPOR TASARIMINI SEÇİN"_s);
        // The designs offered, the cash boxes of the book after "(Hepsi)", this month's dates.
        QCOMPARE(w.grdTasarim->rowCount(), 2);
        QCOMPARE(w.grdTasarim->item(0, 0)->text(), u"Günlük ayrıntı"_s);
        QCOMPARE(w.grdTasarim->item(1, 0)->text(), u"Dönem özeti (günlere göre)"_s);
        QCOMPARE(w.grdTasarim->currentRow(), 0);
        // Five entries: "(Hepsi)" plus four boxes of the book. Item data, not the visible text,
        // carries the box code, which is why other cases pick a box with findData.
        QCOMPARE(w.cbKasaKodu->count(), 5);
        QCOMPARE(w.cbKasaKodu->itemText(0), u"(Hepsi)"_s);
        QCOMPARE(w.cbKasaKodu->itemData(1).toString(), u"TL"_s);
        const QDate today = QDate::currentDate();
        // The comparison is against std::optional, so an empty field fails here instead of passing
        // as some default.
        QCOMPARE(w.edTarih1->value(), std::optional<QDate>(QDate(today.year(), today.month(), 1)));
        QCOMPARE(w.edTarih2->value(), std::optional<QDate>(today));
        QCOMPARE(w.btPdf->text(), u"PDF"_s);
        QCOMPARE(w.btPng->text(), u"PNG"_s);
        QCOMPARE(w.btXlsx->text(), u"Excel"_s);
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(w.btDahaFazla->text(), u"Daha Fazla Arama Koşulu"_s);
        QCOMPARE(w.frxPreview->pageCount(), 0);
    }

    // Ctrl+Del empties a date field; typed digits fill day, month and year.
    void dateFields()
    {
        MessageRecorder rec;
        TfRapKasaDefteri w;
        // The conditions tab is shown and the window made active, so key clicks reach a focused,
        // visible field.
        w.pcMain->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edTarih1->setFocus();
        QTest::keyClick(w.edTarih1, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.edTarih1->isEmpty());
        // Eight digits typed in a row fill day, month and year in that order: "05012013" becomes 5
        // January 2013. edTarih2 keeps today, showing that only the focused field changed.
        QTest::keyClicks(w.edTarih1, u"05012013"_s);
        QCOMPARE(w.edTarih1->value(), std::optional<QDate>(QDate(2013, 1, 5)));
        QCOMPARE(w.edTarih2->value(), std::optional<QDate>(QDate::currentDate()));
        QTest::keyClick(w.edTarih1, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.edTarih1->isEmpty());
        // After clearing, the visible text is empty as well as the value, once padding is trimmed.
        QCOMPARE(w.edTarih1->text().trimmed(), QString());
    }

    // "Görüntüle" prepares the cash book of the conditions: the chosen box and dates reach it,
    // the balance carried from before the range, the movements, the closing balance (the card's
    // own when the range reaches today); the day-totals design lists the days alone.
    void view_data()
    {
        // Each row runs view() once per design; the integer is both the grid row chosen and the
        // selector for the balance column checked.
        QTest::addColumn<int>("design");
        QTest::newRow("Günlük ayrıntı") << 0;
        QTest::newRow("Dönem özeti") << 1;
    }
    void view()
    {
        QFETCH(int, design);
        MessageRecorder rec;
        const QDate today = QDate::currentDate();
        // The 70 collected forty days back falls before the range, so it counts only in the
        // carried balance; the 25 collected today falls inside the range.
        QVERIFY(collect(70, today.addDays(-40)));
        QVERIFY(collect(25, today));
        TfRapKasaDefteri w;
        w.resize(1100, 900);
        w.cbKasaKodu->setCurrentIndex(w.cbKasaKodu->findData(u"TL"_s));
        // The range runs from yesterday to today, edTarih2's default. Because it reaches today,
        // the closing balance must equal the card's stored balance.
        w.edTarih1->setValue(today.addDays(-1));
        w.grdTasarim->setCurrentCell(design, 0);
        w.pcMain->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // After the click the screen returns to the design tab with one preview page and no error.
        QTest::mouseClick(w.btView, Qt::LeftButton);
        QVERIFY(rec.errors.isEmpty());
        QCOMPARE(w.pcMain->currentIndex(), 0);
        QCOMPARE(w.frxPreview->pageCount(), 1);
        // preparedReport() gives a shared pointer to the base report; the cast is null if anything
        // other than a TableReport was prepared.
        const auto report = std::dynamic_pointer_cast<const TableReport>(w.preparedReport());
        QVERIFY(report);
        const ReportTable &t = report->table();
        QCOMPARE(t.sections.size(), 1);
        const QList<ReportRow> &rows = t.sections.at(0).rows;
        QVERIFY(t.sections.at(0).heading.startsWith(u"TL - "_s));
        // The balance sits in column 5 of the detail design and column 4 of the summary. The first
        // row carries the stored balance less today's 25: with the card at 95 after both
        // collections, the opening row shows 70.
        QCOMPARE(rows.first().cells.at(design == 0 ? 5 : 4),
                 ReportValue(storedBalance() - Money::fromWhole(25)));
        QCOMPARE(rows.last().cells.at(design == 0 ? 5 : 4), ReportValue(storedBalance()));
        // One movement and its day line, or the day line alone, between the two.
        QCOMPARE(rows.size(), design == 0 ? 4 : 3);

        // The preview's sheet has A4 proportions and ink near its top, where the header is.
        QWidget *sheet = w.frxPreview->pageWidgets().first();
        QVERIFY(sheet->isVisible());
        // The sheet's height-to-width ratio must be within 0.01 of 297/210.
        QVERIFY(qAbs(double(sheet->height()) / sheet->width() - 297.0 / 210.0) < 0.01);
        const QImage shot = sheet->grab().toImage();
        const int h = shot.height(), wd = shot.width();
        // The header band runs from 12/297 to 22/297 of the height down the page and from 1/20 to
        // 19/20 across. More than 1% of its pixels must be dark.
        QVERIFY(inkShare(shot, QRect(wd / 20, h * 12 / 297, wd * 9 / 10, h * 10 / 297)) > 0.01);
        // The left margin stays empty.
        QVERIFY(inkShare(shot, QRect(2, h / 20, wd * 8 / 210, h / 2)) < 0.001);
    }

    // The page as the printer and a PDF get it, and a range without movements says so.
    void pageContent()
    {
        // The skip comes before anything is recorded or posted.
        if (!havePoppler())
            VEZA_SKIP("pdftotext/pdfinfo not installed");
        MessageRecorder rec;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A fixed past day keeps the printed date predictable, so "05.01.2013" can be looked for
        // in the text.
        const QDate day(2013, 1, 5);
        QVERIFY(collect(1234, day));
        LedgerReports::Kosullar k;
        k.from = day;
        k.to = day;
        k.kod = u"TL"_s;
        // The report is built without the screen, straight from LedgerReports::tablo with the
        // "kasa-defteri" key and one day of box TL, so this part checks rendering alone.
        const TableReport report(LedgerReports::tablo(u"kasa-defteri"_s, k));
        const QString pdf = dir.filePath(u"kasa.pdf"_s);
        QString error;
        // writePdf signals failure by its return value and fills error, which is shown when it
        // fails.
        QVERIFY2(ReportRenderer::writePdf(report, pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        // Each part is checked separately, and a failure prints the whole extracted text. 1234
        // appears as "1.234,00", with a dot for thousands and a comma for decimals. "Sayfa: 1/1"
        // shows the footer counts one page of one.
        for (const QString &part : {u"KASA DEFTERİ"_s, u"Devir"_s, u"Kasa Tahsilat"_s, u"peşin satış"_s,
                                    u"1.234,00"_s, u"Kapanış bakiyesi"_s, u"05.01.2013"_s, u"Sayfa: 1/1"_s})
            QVERIFY2(text.contains(part), qPrintable(part + u"\n"_s + text));
        QCOMPARE(pdfPageCount(pdf), 1);
        QCOMPARE(pdfPageSize(pdf), u"595x842"_s); // A4 in points

        // A day with no movements, and the box code cleared, must still give a one-page PDF
        // carrying the no-records line.
        k.from = k.to = QDate(2001, 1, 1);
        k.kod.clear();
        const TableReport empty(LedgerReports::tablo(u"kasa-defteri"_s, k));
        // The same path is overwritten, so the checks below read only the empty report's output.
        QVERIFY2(ReportRenderer::writePdf(empty, pdf, &error), qPrintable(error));
        QVERIFY(pdfText(pdf).contains(u"Seçilen koşullara uyan kayıt yok."_s));
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY(rec.errors.isEmpty());
    }

    // A design, box or date chosen after "Görüntüle" reaches the file and the printer: the
    // report is prepared anew (and shown), never the earlier one saved.
    void changedConditionsPreparedAgain()
    {
        // One collection today puts a movement inside the default range, from the first of the
        // month to today.
        MessageRecorder rec;
        QVERIFY(collect(25, QDate::currentDate()));
        TfRapKasaDefteri w;
        // The window is never shown; the click alone must prepare a report, and first keeps that
        // pointer for comparison.
        QTest::mouseClick(w.btView, Qt::LeftButton);
        const auto first = w.preparedReport();
        QVERIFY(first);
        // Choosing the summary design after viewing must make saveTo prepare a fresh report rather
        // than write the one held in first.
        w.grdTasarim->setCurrentCell(1, 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kasa.xlsx"_s);
        QVERIFY2(w.saveTo(path), qPrintable(rec.errors.join(u'|')));
        const auto summary = std::dynamic_pointer_cast<const TableReport>(w.preparedReport());
        // Pointer inequality shows a new object was prepared; the preview must now show that same
        // object.
        QVERIFY(summary && summary != first);
        QCOMPARE(w.frxPreview->report(), w.preparedReport());
        QString error;
        const auto sheet = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(sheet, qPrintable(error));
        QStringList texts;
        // Gathers every cell's text from the written workbook, whatever its position; the design's
        // name must appear among them as a "Tasarım:" line.
        for (const auto &[at, cell] : sheet->cells())
            texts << cell.text;
        QVERIFY2(texts.contains(u"Tasarım: Dönem özeti (günlere göre)"_s), qPrintable(texts.join(u'|')));

        // Changing the box afterwards must likewise reach printTo: its report differs from the
        // summary and lists the box among its conditions.
        w.cbKasaKodu->setCurrentIndex(w.cbKasaKodu->findData(u"TL"_s));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"yazici.pdf"_s));
        QVERIFY(w.printTo(printer));
        const auto tl = std::dynamic_pointer_cast<const TableReport>(w.preparedReport());
        QVERIFY(tl && tl != summary);
        QVERIFY(tl->table().conditions.contains(u"Kasa: TL"_s));
        QVERIFY(rec.errors.isEmpty());
    }

    // "Yazdır" before any "Görüntüle" says there is nothing to print; after it, the prepared
    // pages reach the printer, and the files are written from them.
    void print()
    {
        if (!havePoppler())
            VEZA_SKIP("pdftotext/pdfinfo not installed");
        MessageRecorder rec;
        TfRapKasaDefteri w;
        w.show();
        // With nothing prepared, the button records exactly one error, the screen's own
        // nothing-to-print text.
        QTest::mouseClick(w.btPrint, Qt::LeftButton);
        QCOMPARE(rec.errors, QStringList{TfRapKasaDefteri::nothingToPrintText()});

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"yazici.pdf"_s));
        rec.clear();
        // printTo and saveTo behave the same way before any viewing: false, and one error each.
        QVERIFY(!w.printTo(printer));
        QCOMPARE(rec.errors.size(), 1);
        rec.clear();
        QVERIFY(!w.saveTo(dir.filePath(u"a.pdf"_s)));
        QCOMPARE(rec.errors.size(), 1);

        rec.clear();
        // After viewing, the printer output must carry the prepared report's own printedAt,
        // formatted to the minute, showing those pages reached the printer.
        QTest::mouseClick(w.btView, Qt::LeftButton);
        const auto report = std::dynamic_pointer_cast<const TableReport>(w.preparedReport());
        QVERIFY(report);
        QVERIFY(w.printTo(printer));
        const QString text = pdfText(dir.filePath(u"yazici.pdf"_s));
        QVERIFY2(text.contains(u"Yazdırma: "_s + report->table().printedAt.toString(u"dd.MM.yyyy HH:mm"_s)),
                 qPrintable(text));
        QCOMPARE(pdfPageCount(dir.filePath(u"yazici.pdf"_s)), 1);
        QVERIFY(w.saveTo(dir.filePath(u"kasa.pdf"_s)));
        // The saved PDF must extract to exactly the printer's text, so both come from the same
        // prepared pages.
        QCOMPARE(pdfText(dir.filePath(u"kasa.pdf"_s)), text);
        QVERIFY(w.saveTo(dir.filePath(u"kasa.png"_s)));
        // The PNG only has to load as an image, and the workbook only has to be non-empty.
        QVERIFY(!QImage(dir.filePath(u"kasa.png"_s)).isNull());
        QVERIFY(w.saveTo(dir.filePath(u"kasa.xlsx"_s)));
        QVERIFY(QFileInfo(dir.filePath(u"kasa.xlsx"_s)).size() > 0);
        QVERIFY(rec.errors.isEmpty());

        // The button asks for the printer first; cancelling prints nothing.
        bool dialogSeen = false;
        // The printer dialog is modal and blocks inside mouseClick, so a 20 ms timer looks for it,
        // stops itself and rejects it. rec.errors staying empty shows cancelling raises no
        // message.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                poll.stop();
                dialogSeen = true;
                d->reject();
            }
        });
        poll.start();
        QTest::mouseClick(w.btPrint, Qt::LeftButton);
        QVERIFY(dialogSeen);
        QVERIFY(rec.errors.isEmpty());
    }

    // Pages chosen in the printer dialog are the pages printed, not the whole report.
    void printsTheChosenPages()
    {
        if (!havePoppler())
            VEZA_SKIP("pdftotext/pdfinfo not installed");
        // A one-column table of 300 rows, built without a database, spreads over at least four
        // pages, so the range 2 to 3 lies strictly inside it.
        ReportTable t;
        t.title = u"DENEME"_s;
        t.columns = {{u"AÇIKLAMA"_s, ReportColumn::Text, 30}};
        ReportSection s;
        for (int i = 0; i < 300; ++i)
            s.rows << ReportRow{ReportRow::Normal, {u"satır %1"_s.arg(i)}};
        t.sections << s;
        const TableReport report(t);
        const int pages = report.pageCount();
        QVERIFY(pages >= 4);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"sayfalar.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A page range set on the printer, as a dialog choice leaves it, must be honoured by
        // print, giving a two-page PDF.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QVERIFY(ReportRenderer::print(report, printer));
        QCOMPARE(pdfPageCount(pdf), 2);
        const QString text = pdfText(pdf);
        // Each footer "Sayfa: n/total" appears only for pages 2 and 3, and the total still counts
        // the whole report, not the two pages printed.
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(text.contains(u"Sayfa: %1/%2"_s.arg(page).arg(pages)), page == 2 || page == 3);
    }

    // "Daha Fazla Arama Koşulu": "Tamam" copies the dialog's date into the first date field,
    // "İptal" changes nothing.
    void moreConditions_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Tamam") << true;
        QTest::newRow("İptal") << false;
    }
    void moreConditions()
    {
        QFETCH(bool, ok);
        MessageRecorder rec;
        TfRapKasaDefteri w;
        // edTarih2 is set first, so the final check can show the dialog leaves it alone in both
        // rows.
        w.edTarih2->setValue(QDate(2013, 12, 31));
        w.show();
        QString title;
        Qt::WindowFlags flags;
        QTimer poll;
        poll.setInterval(20);
        // The dialog blocks inside the click below, so a 20 ms timer finds it as the active modal
        // widget. It records the title and flags, sets 15 March 2013, then presses Tamam or İptal
        // according to the row.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TfKasaRaporAK *>(QApplication::activeModalWidget());
            if (!d)
                return;
            poll.stop();
            title = d->windowTitle();
            flags = d->windowFlags();
            d->edTarih->setValue(QDate(2013, 3, 15));
            QTest::mouseClick(ok ? d->btTamam : d->btIptal, Qt::LeftButton);
        });
        poll.start();
        w.pcMain->setCurrentIndex(1);
        QTest::mouseClick(w.btDahaFazla, Qt::LeftButton);
        QCOMPARE(title, u"Kasa Raporları Arama Koşulu"_s);
        // The dialog has no minimize or maximize button but keeps its system menu.
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const QDate today = QDate::currentDate();
        // Tamam copies the dialog's date into edTarih1; İptal leaves the default first day of the
        // current month.
        QCOMPARE(w.edTarih1->value(),
                 std::optional<QDate>(ok ? QDate(2013, 3, 15) : QDate(today.year(), today.month(), 1)));
        QCOMPARE(w.edTarih2->value(), std::optional<QDate>(QDate(2013, 12, 31)));
    }

    // The reports menu's "Kasa Defteri" opens the screen.
    void reportsMenuOpensScreen()
    {
        MessageRecorder rec;
        // The tool commands are registered so the menu button finds what to open;
        // MenuCommands::clear() at the end removes them for later cases.
        registerToolCommands();
        TfRaporlar menu;
        menu.show();
        QTest::mouseClick(menu.btKasaDefteri, Qt::LeftButton);
        TfRapKasaDefteri *opened = nullptr;
        // The opened screen is found among the application's top-level widgets as a visible
        // TfRapKasaDefteri.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TfRapKasaDefteri *>(top); s && s->isVisible())
                opened = s;
        QVERIFY(opened);
        QCOMPARE(opened->caption(), u"Kasa Defteri"_s);
        opened->close();
        MenuCommands::clear();
    }
};

VEZA_TEST_MAIN(TestKasaDefteri)
#include "tst_kasadefteri.moc"

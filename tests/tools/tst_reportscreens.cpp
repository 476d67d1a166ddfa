/*
 * Drives the report screens, the statement screens and receipt printing end to end against a
 * temporary database. initTestCase posts a few movements on two accounts. Each test then opens a
 * screen, either through a reports menu button or directly by report name, presses the view
 * action, and checks the prepared report, its preview and the files saved from it. PDF text is
 * read back with the external pdftotext tool and spreadsheets with SpreadsheetReader, so the
 * checks look at what was actually written. Modal dialogs are driven by timers that find the
 * active modal widget and click through it, and all tests share one database and one settings
 * directory.
 */
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/TfBankaExtre.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfKasaExtre.h"
#include "accounts/TfRaporlar.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemKaydi.h"
#include "print/ChartPainter.h"
#include "print/ExtreReport.h"
#include "print/MakbuzReport.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "report/TurkishWords.h"
#include "sheets/SpreadsheetReader.h"
#include "shell/MenuCommands.h"
#include "tools/ReportDialogs.h"
#include "tools/ReportPreview.h"
#include "tools/TfRapor.h"
#include "tools/ToolCommands.h"
#include "vouchers/TfCariTahsilat.h"

#include <QProcess>
#include <QStandardPaths>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The report screens behind the reports menu: each button opens its screen, the conditions
// start on this month and reach the report, "Görüntüle" fills the preview, the files are
// written from the prepared pages, and every field's caption is its buddy.
class TestReportScreens : public QObject
{
    Q_OBJECT

    TempDb m_db;
    QTemporaryDir m_home; // the settings file of these tests

    // Posts a movement whose amount and result are the same whole sum, e.g. post(code, "C1", 100,
    // day) puts 100 in both; the id from islemKaydet counts as success only when positive.
    static qint64 post(int code, const QString &kod, qint64 whole, const QDate &day, const QString &khk = {})
    {
        return postAmount(code, kod, Money::fromWhole(whole), Money::fromWhole(whole), day, khk);
    }
    // Fills an IslemKaydi with the fixed description "fatura 12" and a 09:00 time, which the
    // receipt checks look for; tutar and sonuc are passed separately so a posting in another
    // currency can carry, say, 10 as the amount and 300 as the result.
    static qint64 postAmount(int code, const QString &kod, Money tutar, Money sonuc, const QDate &day,
                             const QString &khk)
    {
        IslemKaydi k;
        k.posting.IKod = code;
        k.posting.ATutar = tutar;
        k.posting.ASonuc = sonuc;
        k.posting.AAck = u"fatura 12"_s;
        k.posting.ACarKod = kod;
        k.posting.edKhk = khk;
        k.tarih = day;
        k.saat = QTime(9, 0);
        return islemKaydet(k);
    }

    // Writes the report as a PDF and returns pdftotext's layout text of it; when the write fails,
    // the renderer's error text is returned instead, so the caller's contains() checks fail on the
    // missing parts. The wait is bounded at 30 seconds and its result is not checked, so a tool
    // that hangs yields whatever output was read.
    static QString pdfText(const Report &report, const QString &path)
    {
        QString error;
        if (!ReportRenderer::writePdf(report, path, &error))
            return error;
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Finds the screen a menu button opened by scanning the top-level widgets for a visible
    // TfRapor and returning the first one; this is why buttonOpensScreen closes its screen at the
    // end of each row.
    static TfRapor *openedScreen()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TfRapor *>(top); s && s->isVisible())
                return s;
        return nullptr;
    }

private slots:
    // Points VEZA_HOME at the temporary directory so the settings file lands there, and switches
    // the display locale to Turkish. It then creates two TL accounts and three postings: C1 is
    // debited 100 thirty-one days ago and collected 40 today, and C2 is credited 70 today. The
    // aging and list checks rely on these figures, e.g. C1's open 100 - 40 = 60 falls in the 31-60
    // day column. The tool commands are registered last so the menu buttons have something to run.
    void initTestCase()
    {
        QVERIFY2(m_db.isValid(), qPrintable(m_db.errorString()));
        QVERIFY(m_home.isValid());
        qputenv("VEZA_HOME", m_home.path().toLocal8Bit());
        setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C2"_s, u"Öz Gıda"_s, {}, {}, u"TL"_s) > 0);
        const QDate today = QDate::currentDate();
        QVERIFY(post(IslemKodu::Borclandir, u"C1"_s, 100, today.addDays(-31)) > 0);
        QVERIFY(post(IslemKodu::CariTahsilat, u"C1"_s, 40, today, u"TL"_s) > 0);
        QVERIFY(post(IslemKodu::Alacaklandir, u"C2"_s, 70, today) > 0);
        registerToolCommands();
    }
    // Undoes registerToolCommands by clearing the command table.
    void cleanupTestCase() { MenuCommands::clear(); }

    // One row per reports menu button: the button's object name, the report name the opened screen
    // must carry, and that screen's caption.
    void buttonOpensScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("caption");
        QTest::newRow("extre") << "btCariExtre"
                               << "cari-hesap-extreleri"
                               << "Cari Hesap Extreleri";
        QTest::newRow("liste") << "btCariListe"
                               << "cari-hesaplar-listesi"
                               << "Cari Hesaplar Listesi";
        QTest::newRow("tahsilat") << "btTahsilatOdeme"
                                  << "tahsilat-odeme-raporlari"
                                  << "Tahsilat / Ödeme Raporları";
        QTest::newRow("kasa durum") << "btKasaDurum"
                                    << "kasa-durumlari"
                                    << "Kasa Durumları";
        QTest::newRow("kasa liste") << "btKasaListe"
                                    << "kasa-listeleri"
                                    << "Kasa Listeleri";
        QTest::newRow("genel") << "btGenelDurum"
                               << "genel-durum"
                               << "Genel Durum Raporu";
        QTest::newRow("yaşlandırma") << "btCariHesaplar"
                                     << "cari-yaslandirma"
                                     << "Cari Hesaplar Yaşlandırma";
        QTest::newRow("banka") << "btBankaHesap"
                               << "banka-hesaplari"
                               << "Banka Hesapları";
    }
    // Clicks the button and checks the opened screen. Every visible date, combo or line edit must
    // have a label buddy, and the end date must be today. Saving before "Görüntüle" must fail with
    // the nothing-prepared message. After the click the preview must have pages, the prepared
    // report must be a TableReport named after the report, and PDF, XLSX and PNG files must save
    // from it.
    void buttonOpensScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, report);
        QFETCH(QString, caption);
        // rec.errors holds the error messages shown during the test; it is compared with the
        // expected texts and cleared between steps.
        MessageRecorder rec;
        TfRaporlar menu;
        menu.show();
        auto *b = menu.findChild<QPushButton *>(button);
        // A missing or disabled button fails here rather than in the click.
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        TfRapor *s = openedScreen();
        QVERIFY(s);
        QCOMPARE(s->reportName(), report);
        QCOMPARE(s->caption(), caption);
        // Every field has its caption as buddy; the dates start on this month.
        for (QWidget *field : s->findChildren<QWidget *>()) {
            // Only editor widgets need a buddy; every other child is skipped.
            if (!qobject_cast<QDateEdit *>(field) && !qobject_cast<QComboBox *>(field) &&
                !qobject_cast<QLineEdit *>(field))
                continue;
            // Hidden fields are skipped, as are editors nested in a combo box or date edit, such
            // as their own inner line edit, since no label points at those.
            if (!field->isVisible() || qobject_cast<QComboBox *>(field->parentWidget()) ||
                qobject_cast<QDateEdit *>(field->parentWidget()))
                continue;
            // A field passes if any label on the screen names it as buddy; the failure message
            // names the field's object name.
            bool hasBuddy = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                hasBuddy |= l->buddy() == field;
            QVERIFY2(hasBuddy, qPrintable(field->objectName()));
        }
        // Not every screen has a second date field, so edTarih2 is checked only when present,
        // while kosullar().to is checked on every screen.
        if (s->edTarih2)
            QCOMPARE(s->edTarih2->date(), QDate::currentDate());
        QCOMPARE(s->kosullar().to, QDate::currentDate());

        QTemporaryDir dir;
        // Nothing is prepared yet, so the save must fail and raise exactly one error,
        // nothingPreparedText; rec is cleared before the view click.
        QVERIFY(!s->saveTo(dir.filePath(u"x.pdf"_s)));
        QCOMPARE(rec.errors, QStringList{TfRapor::nothingPreparedText()});
        rec.clear();
        QTest::mouseClick(s->btView, Qt::LeftButton);
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(s->frxPreview->pageCount() >= 1);
        // A null result from dynamic_pointer_cast means the screen prepared something other than a
        // TableReport.
        const auto prepared = std::dynamic_pointer_cast<const TableReport>(s->preparedReport());
        QVERIFY(prepared);
        QCOMPARE(prepared->table().name, report);
        // The three saves differ only in their extension; only the PDF's size is checked, and the
        // other two are checked by the absence of errors.
        QVERIFY(s->saveTo(dir.filePath(u"r.pdf"_s)));
        QVERIFY(s->saveTo(dir.filePath(u"r.xlsx"_s)));
        QVERIFY(s->saveTo(dir.filePath(u"r.png"_s)));
        QVERIFY(QFileInfo(dir.filePath(u"r.pdf"_s)).size() > 0);
        QVERIFY(rec.errors.isEmpty());
        // Closing the screen keeps openedScreen from finding it in the next row.
        s->close();
    }

    // The conditions reach the report: aging of payables, the list's filters.
    void conditionsReachReport()
    {
        // Opens screens directly by report name and calls btViewClick. With the initTestCase
        // postings, aging lists only C1, with its open 60 in the fifth cell; ticking chk1 switches
        // the report so that only C2 is left.
        MessageRecorder rec;
        TfRapor aging(u"cari-yaslandirma"_s);
        aging.btViewClick();
        auto t = std::dynamic_pointer_cast<const TableReport>(aging.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(0), ReportValue(u"C1"_s));
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(4),
                 ReportValue(Money::fromWhole(60))); // 31-60
        aging.chk1->setChecked(true);
        aging.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(aging.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(0), ReportValue(u"C2"_s));

        // Combo index 2 leaves one account. Back on index 0, the upper-case text "AYŞE" must still
        // find the mixed-case name Ayşe Çınar and nothing else.
        TfRapor list(u"cari-hesaplar-listesi"_s);
        list.cbSecim->setCurrentIndex(2); // only creditors
        list.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(list.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        list.cbSecim->setCurrentIndex(0);
        list.edMetin->setText(u"AYŞE"_s);
        list.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(list.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);

        // A start date of tomorrow against an end of today is an inverted range, so the view click
        // must raise one error and leave nothing prepared.
        TfRapor range(u"tahsilat-odeme-raporlari"_s);
        range.edTarih1->setDate(QDate::currentDate().addDays(1));
        range.btViewClick();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(!range.preparedReport());
    }

    // The files hold what the conditions on screen ask for: a condition changed after
    // "Görüntüle" prepares the report anew (and shows it), never saves the earlier one.
    void savedAfterConditionsChanged_data()
    {
        // Change 0 ticks chk1, change 1 types lower-case "öz" into edMetin, and change 2 moves the
        // start date past the end. present and absent are whole cell texts expected in, and kept
        // out of, the saved spreadsheet.
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("present"); // in the file; empty: no file, an error instead
        QTest::addColumn<QString>("absent");
        QTest::newRow("notes ticked") << "tahsilat-odeme-raporlari" << 0 << "ALACAK DEKONTU"
                                      << "";
        QTest::newRow("name typed") << "cari-hesaplar-listesi" << 1 << "Öz Gıda"
                                    << "Ayşe Çınar";
        QTest::newRow("payables ticked") << "cari-yaslandirma" << 0 << "Öz Gıda"
                                         << "Ayşe Çınar";
        QTest::newRow("dates turned round") << "tahsilat-odeme-raporlari" << 2 << ""
                                            << "";
    }
    // Prepares the report once, changes a condition without pressing view, then saves. A save that
    // succeeds must come from a newly prepared report that the preview also shows, and its cells
    // must hold the expected text. An inverted range must neither write the file nor fall back on
    // the earlier report; it must only raise the date error.
    void savedAfterConditionsChanged()
    {
        QFETCH(QString, report);
        QFETCH(int, change);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        MessageRecorder rec;
        TfRapor s(report);
        s.btViewClick();
        // The earlier shared pointer is kept so a later comparison can tell whether a new report
        // was prepared.
        const auto before = s.preparedReport();
        QVERIFY(before);
        if (change == 0)
            s.chk1->setChecked(true);
        else if (change == 1)
            s.edMetin->setText(u"öz"_s);
        else
            s.edTarih1->setDate(QDate::currentDate().addDays(1));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rapor.xlsx"_s);
        // btViewClick is not called again, so saveTo itself has to pick up the changed condition.
        const bool saved = s.saveTo(path);
        if (present.isEmpty()) {
            QVERIFY(!saved);
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(rec.errors, QStringList{u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s});
            return;
        }
        QVERIFY2(saved, qPrintable(rec.errors.join(u'|')));
        QVERIFY(s.preparedReport() != before);
        QCOMPARE(s.frxPreview->report(), s.preparedReport());
        QString error;
        // The file is read back and every cell's text collected; QStringList::contains then
        // matches whole cells, not substrings.
        const auto sheet = SpreadsheetReader::openFile(path, &error);
        QVERIFY2(sheet, qPrintable(error));
        QStringList texts;
        for (const auto &[at, cell] : sheet->cells())
            texts << cell.text;
        QVERIFY2(texts.contains(present), qPrintable(texts.join(u'|')));
        if (!absent.isEmpty())
            QVERIFY2(!texts.contains(absent), qPrintable(texts.join(u'|')));
        QVERIFY(rec.errors.isEmpty());
    }

    // A spreadsheet that cannot be written from the print preview is told, as PDF and images are.
    void previewExcelFailureIsTold_data()
    {
        // Covers a statement ExtreReport that has only a title and a TableReport of this month's
        // cash lists, both of which must offer XLSX.
        QTest::addColumn<bool>("statement");
        QTest::newRow("statement") << true;
        QTest::newRow("report table") << false;
    }
    // ReportDialogs::preview runs a modal print preview driven by two 25 ms timers. One triggers
    // the preview's "Excel" action and then rejects the preview. The other waits for the file
    // dialog that action opens, types a path inside a folder that does not exist, and presses
    // Save. Both keep firing inside the nested modal loops. Afterwards no file may exist, and
    // exactly one error must name the path.
    void previewExcelFailureIsTold()
    {
        QFETCH(bool, statement);
        MessageRecorder rec;
        ExtreReport extre;
        extre.title = u"CARİ HESAP EXTRESİ (TL)"_s;
        const TableReport table(LedgerReports::tablo(u"kasa-listeleri"_s, LedgerReports::Kosullar::buAy()));
        // static_cast gives both branches of the conditional the Report type, so one reference can
        // point at either.
        const Report &report = statement ? static_cast<const Report &>(extre) : table;
        QVERIFY(report.hasXlsx());
        QTemporaryDir dir;
        // A folder that is not there: the file cannot be made.
        const QString path = dir.filePath(u"yok/rapor.xlsx"_s);
        // asked and clicked limit each timer to a single action even though both keep ticking
        // until the test ends.
        bool asked = false, clicked = false;
        QTimer files;
        files.setInterval(25);
        connect(&files, &QTimer::timeout, this, [&] {
            // Nothing happens until a QFileDialog is the active modal widget.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || asked)
                return;
            asked = true;
            // "fileNameEdit" is the name field of Qt's own widget-based file dialog, so this only
            // works when that dialog is shown rather than a native one.
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(name);
            name->setText(path);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
            buttons->button(QDialogButtonBox::Save)->click();
        });
        QTimer previewTimer;
        previewTimer.setInterval(25);
        connect(&previewTimer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog || clicked)
                return;
            clicked = true;
            // Every action titled "Excel" is triggered, and the preview is then rejected so
            // preview() can return.
            for (QAction *a : dialog->findChildren<QAction *>())
                if (a->text() == u"Excel"_s)
                    a->trigger();
            dialog->reject();
        });
        files.start();
        previewTimer.start();
        QWidget parent;
        // Blocks until previewTimer rejects the dialog; only then are the flags and the file
        // checked.
        ReportDialogs::preview(report, &parent);
        QVERIFY(clicked);
        QVERIFY(asked);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(rec.errors.at(0).contains(path), qPrintable(rec.errors.at(0)));
    }

    // The general position's chart is drawn on the first page above the table: the page holds
    // more than without it, the table still reads back from the PDF, and the bars' heights keep
    // the order of the figures.
    void chartOnFirstPage()
    {
        // Skipped when pdftotext is missing, because the text checks read the PDF through it.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        MessageRecorder rec;
        // The general position report must carry a bar chart whose four categories are, in order,
        // Kasa, Banka, Alacaklar and Borçlar.
        TfRapor s(u"genel-durum"_s);
        s.btViewClick();
        const auto report = std::dynamic_pointer_cast<const TableReport>(s.preparedReport());
        QVERIFY(report);
        const ReportChart &chart = report->table().chart;
        QCOMPARE(chart.kind, ReportChart::Bars);
        QCOMPARE(chart.categories, (QStringList{u"Kasa"_s, u"Banka"_s, u"Alacaklar"_s, u"Borçlar"_s}));

        QTemporaryDir dir;
        QVERIFY(s.saveTo(dir.filePath(u"g.pdf"_s)));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, dir.filePath(u"g.pdf"_s), u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &part : {chart.title, u"YEREL KARŞILIK"_s, u"NET DURUM"_s, u"Alacaklar"_s})
            QVERIFY2(text.contains(part), qPrintable(part + u"\n"_s + text));
        // With -layout, pdftotext keeps the text in page order, so the chart title coming before
        // "YEREL KARŞILIK" shows that the chart is drawn above the table.
        QVERIFY(text.indexOf(chart.title) < text.indexOf(u"YEREL KARŞILIK"_s));

        // Page 0 is rendered at 150 dpi twice, once as prepared and once from a copy whose chart
        // is reset to an empty ReportChart; the chart must add more than 10000 non-white pixels.
        const QImage page = ReportRenderer::pageImage(*report, 0, 150);
        ReportTable plain = report->table();
        plain.chart = ReportChart{};
        const QImage without = ReportRenderer::pageImage(TableReport(plain), 0, 150);
        // Counts every pixel that is not pure white.
        auto inked = [](const QImage &img) {
            qint64 n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            return n;
        };
        QVERIFY(inked(page) > inked(without) + 10000);

        // The bars in their colour, left to right: one run of columns per category with a value.
        const QRgb bar = QColor::fromRgb(ChartPainter::seriesRgb(ReportChart::Bars, 0)).rgb();
        QList<int> heights;
        bool inBar = false;
        // Scans the columns left to right. Each column's count of bar-coloured pixels is its
        // height, a new entry starts where a run of such columns begins, and the entry keeps the
        // tallest column in the run. E.g. column counts 0, 5, 7, 0, 3 give heights [7, 3].
        for (int x = 0; x < page.width(); ++x) {
            int n = 0;
            for (int y = 0; y < page.height(); ++y)
                n += page.pixel(x, y) == bar ? 1 : 0;
            if (n > 0 && !inBar)
                heights << 0;
            if (n > 0)
                heights.last() = std::max(heights.last(), n);
            inBar = n > 0;
        }
        // Zero values draw no bar and are left out, so the two lists line up; absolute values are
        // used, so a figure's sign does not change its expected rank.
        QList<double> values;
        for (const Money &m : chart.series.at(0).values)
            if (!m.isZero())
                values << std::abs(double(m.units()));
        QCOMPARE(heights.size(), values.size());
        // Only pairs that differ by more than 10% are ranked. With values 120 and 100, 120 > 110,
        // so the first bar must be taller; 105 and 100 are not compared.
        for (int i = 0; i < values.size(); ++i)
            for (int j = 0; j < values.size(); ++j)
                if (values.at(i) > values.at(j) * 1.1)
                    QVERIFY2(heights.at(i) > heights.at(j), qPrintable(u"%1 %2"_s.arg(i).arg(j)));
        QVERIFY(rec.errors.isEmpty());
    }

    // "Makbuz Yazdır" on a saved collection: the amount in figures and in Turkish words, the
    // cash box, the conversion when the box holds another currency; nothing before saving.
    void receipt_data()
    {
        // Each row gives the cash box code, the amount and result as SQL money text, and the
        // expected amount in Turkish words. An empty words value skips only that fixed text; the
        // words generated from the amount are still checked.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("words");
        QTest::newRow("TL") << "TL"
                            << "176.82"
                            << "176.82"
                            << "yüz yetmiş altı TL seksen iki kuruş";
        QTest::newRow("USD box") << "USD"
                                 << "10"
                                 << "300"
                                 << "";
    }
    // A TfCariTahsilat that was never saved must refuse a receipt with notSavedText. Then a
    // collection on its own account, "M" plus the box, is posted on a fixed date and loaded in
    // view mode. Its receipt PDF must show the title, the account, the amount, the cash box, the
    // date, the description and the signature caption.
    void receipt()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(QString, box);
        QFETCH(QString, tutar);
        QFETCH(QString, sonuc);
        QFETCH(QString, words);
        MessageRecorder rec;
        TfCariTahsilat fresh;
        QVERIFY(!fresh.makbuzReport());
        QCOMPARE(rec.errors, QStringList{TfCariTahsilat::notSavedText()});
        rec.clear();

        // An account of its own, so the other cases keep their figures.
        const QString hesap = u"M"_s + box;
        TOdmCariKartlar cari0;
        QVERIFY(cari0.KayitEkle(hesap, u"Makbuz Müşterisi"_s, {}, {}, u"TL"_s) > 0);
        const qint64 id = postAmount(IslemKodu::CariTahsilat, hesap, *Money::parseSql(tutar),
                                     *Money::parseSql(sonuc), QDate(2025, 3, 4), box);
        QVERIFY(id > 0);
        TfCariTahsilat v;
        QVERIFY(v.doLoad(IslemKodu::CariTahsilat, id, ScreenMode::View, 0, {}));
        QCOMPARE(v.btMakbuz->text(), u"Makbuz Yazdır"_s);
        const std::unique_ptr<MakbuzReport> r = v.makbuzReport();
        QVERIFY(r);
        // The figures as the movement rows hold them.
        ResultSet cari, kasa;
        // The expected figures come from the movement rows written for this posting, found by
        // srcid: alck of the account movement and borc of the cash movement. own is the
        // account-side amount, printed with TL.
        DMdb().select(u"select alck from carhrk where srcid = %1"_s.arg(id), cari);
        DMdb().select(u"select borc from kashrk where srcid = %1"_s.arg(id), kasa);
        const Money own = cari.money(0, 0);
        QTemporaryDir dir;
        const QString text = pdfText(*r, dir.filePath(u"makbuz.pdf"_s));
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        // aPara formats with the same Turkish locale that initTestCase set for display, so the
        // figure matches what the receipt prints.
        QStringList parts{u"TAHSİLAT MAKBUZU"_s,     hesap + u" - Makbuz Müşterisi"_s,
                          aPara(own, tr) + u" TL"_s, u"Kasa "_s + box,
                          u"04.03.2025"_s,           u"fatura 12"_s,
                          u"Teslim Alan"_s};
        if (!words.isEmpty())
            parts << words;
        // For a box in another currency, the receipt must also show the cash movement's USD amount
        // equated with the account movement's TL amount.
        if (box != u"TL")
            parts << aPara(kasa.money(0, 0), tr) + u" USD = "_s + aPara(own, tr) + u" TL"_s;
        for (const QString &part : parts)
            QVERIFY2(text.contains(part), qPrintable(part + u"\n"_s + text));
        // simplified() collapses whitespace on both sides, so words that pdftotext spaces or wraps
        // differently still match.
        QVERIFY(text.simplified().contains(TurkishWords::amount(own).simplified()));
        QVERIFY(rec.errors.isEmpty());
    }

    // The statement's "Makbuz Yazdır" prints the receipt of a collection row and refuses others.
    void receiptFromStatement()
    {
        // Loads C1's statement and finds one collection row and one debit row by their SRCMDL
        // code. With the debit row current, the receipt is refused with noReceiptText. With the
        // collection row current, the receipt's second line names the account and its fourth gives
        // the 40 collected in words.
        MessageRecorder rec;
        ResultSet card;
        DMdb().select(u"select id from carkart where carkod = 'C1'"_s, card);
        TfCariExtre e;
        e.doLoad(card.integer(0, 0), {});
        QVERIFY(e.acMakbuz);
        QCOMPARE(e.acMakbuz->text(), u"Makbuz Yazdır"_s);
        const ResultSet *l = e.gridModel->list();
        // -1 marks a kind of row not yet found; the loop keeps the last row of each kind.
        int tahsilat = -1, borc = -1;
        for (int r = 0; r < e.gridModel->rowCount(); ++r) {
            const qint64 code = l->integer(r, l->indexOf(u"SRCMDL"_s));
            if (code == IslemKodu::CariTahsilat)
                tahsilat = r;
            else if (code == IslemKodu::Borclandir)
                borc = r;
        }
        QVERIFY(tahsilat >= 0 && borc >= 0);
        // The row is chosen through the grid's current index on column ColTs, which is what
        // focusedReceipt acts on.
        e.grid->setCurrentIndex(e.gridModel->index(borc, TfExtre::ColTs));
        QVERIFY(!e.focusedReceipt());
        QCOMPARE(rec.errors, QStringList{TfExtre::noReceiptText()});
        rec.clear();
        e.grid->setCurrentIndex(e.gridModel->index(tahsilat, TfExtre::ColTs));
        const std::unique_ptr<MakbuzReport> r = e.focusedReceipt();
        QVERIFY(r);
        // satirlar() yields pairs, and only their second parts are compared.
        const auto lines = r->satirlar();
        QCOMPARE(lines.at(1).second, u"C1 - Ayşe Çınar"_s);
        QCOMPARE(lines.at(3).second, u"kırk TL"_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // The paper of the receipt is chosen on the preview and remembered: A4 gives an A4 page.
    void receiptPaper()
    {
        // A4 is saved as the remembered paper before a new 5 TL collection on C1 is loaded, so its
        // receipt starts on A4 portrait. At 50 dpi, 210 x 297 mm gives 413 x 585 pixels (mm / 25.4
        // * 50, rounded).
        MessageRecorder rec;
        const qint64 id = post(IslemKodu::CariTahsilat, u"C1"_s, 5, QDate::currentDate(), u"TL"_s);
        QVERIFY(id > 0);
        MakbuzReport::saveKagit(MakbuzReport::Kagit::A4);
        TfCariTahsilat v;
        QVERIFY(v.doLoad(IslemKodu::CariTahsilat, id, ScreenMode::View, 0, {}));
        std::unique_ptr<MakbuzReport> r = v.makbuzReport();
        QVERIFY(r);
        QCOMPARE(r->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(r->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(ReportRenderer::pageImage(*r, 0, 50).size(), QSize(413, 585)); // 210 x 297 mm

        // On the preview: "Kağıt :" turned to A5 changes the page and the remembered choice.
        QPageSize::PageSizeId shownBefore = QPageSize::Custom, shownAfter = QPageSize::Custom;
        bool buddy = false;
        // previewReceipt blocks in the dialog's modal loop, where this zero-delay shot fires once.
        // It checks that the paper combo has a label buddy, records the printer's page size, picks
        // index 0 and emits activated(0) by hand, since setCurrentIndex does not emit activated.
        // Then it rejects the dialog.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *combo = dialog->findChild<QComboBox *>(u"cbKagit"_s);
            if (combo) {
                for (QLabel *l : dialog->findChildren<QLabel *>())
                    buddy |= l->buddy() == combo;
                shownBefore = dialog->printer()->pageLayout().pageSize().id();
                combo->setCurrentIndex(0);
                emit combo->activated(0);
                shownAfter = dialog->printer()->pageLayout().pageSize().id();
            }
            dialog->reject();
        });
        ReportDialogs::previewReceipt(*r, &v);
        QCOMPARE(shownBefore, QPageSize::A4);
        QCOMPARE(shownAfter, QPageSize::A5);
        QVERIFY(buddy);
        // The choice made on the preview is saved, and a receipt built afterwards starts on A5.
        QCOMPARE(MakbuzReport::savedKagit(), MakbuzReport::Kagit::A5);
        r = v.makbuzReport();
        QCOMPARE(r->pageLayout().pageSize().id(), QPageSize::A5);
        QVERIFY(rec.errors.isEmpty());
    }

    // The cash box's and the bank account's statements offer the receipt in their row menu for
    // a collection or payment that went through them, and refuse it for their own vouchers.
    void receiptFromCashAndBankStatement_data()
    {
        // Rows choose between the cash box statement and the bank account statement.
        QTest::addColumn<bool>("bank");
        QTest::newRow("kasa") << false;
        QTest::newRow("banka") << true;
    }
    // Posts a 25 TL payment to C2 through box "TL" or a new bank account "BR", plus a 9 TL
    // movement of the box's or bank's own, and loads that box's or bank's statement. The grid must
    // offer acMakbuz in its custom context menu. The own movement must be refused, while the
    // payment must give an "ÖDEME MAKBUZU" naming C2, with twenty-five TL in words and the box or
    // bank on its fifth line.
    void receiptFromCashAndBankStatement()
    {
        QFETCH(bool, bank);
        MessageRecorder rec;
        // Only the bank card is created here; the cash statement loads the kaskart row with code
        // TL, which this test does not create.
        const QString kod = bank ? u"BR"_s : u"TL"_s;
        if (bank) {
            TOdmBankaKartlar b;
            QVERIFY(b.KayitEkle(kod, u"Ziraat"_s, u"TL"_s, u"TR01"_s) > 0);
        }
        IslemKaydi k;
        k.posting.IKod = IslemKodu::CariOdeme;
        k.posting.ATutar = k.posting.ASonuc = Money::fromWhole(25);
        k.posting.AAck = u"kira"_s;
        k.posting.ACarKod = u"C2"_s;
        k.posting.edKhk = kod;
        // The counter account kind is set both on the posting and on the record itself.
        k.posting.edKht = bank ? KarsiHesapTuru::Banka : KarsiHesapTuru::Kasa;
        k.kht = k.posting.edKht;
        k.tarih = QDate::currentDate();
        k.saat = QTime(11, 0);
        QVERIFY(islemKaydet(k) > 0);
        // The own movement is BankaYatan for the bank and KasaTahsilat for the box.
        QVERIFY(post(bank ? IslemKodu::BankaYatan : IslemKodu::KasaTahsilat, kod, 9, QDate::currentDate()) >
                0);

        ResultSet card;
        DMdb().select(bank ? u"select id from bankart where bankod = 'BR'"_s
                           : u"select id from kaskart where kaskod = 'TL'"_s,
                      card);
        std::unique_ptr<TfExtre> e;
        if (bank)
            e = std::make_unique<TfBankaExtre>();
        else
            e = std::make_unique<TfKasaExtre>();
        e->doLoad(card.integer(0, 0), {});
        QVERIFY(e->gridMenu && e->gridMenu->actions().contains(e->acMakbuz));
        QCOMPARE(e->grid->contextMenuPolicy(), Qt::CustomContextMenu);
        const ResultSet *l = e->gridModel->list();
        int odeme = -1, own = -1;
        // odeme keeps the first payment row met and own the last own movement; each must be found,
        // or the test stops.
        for (int r = 0; r < e->gridModel->rowCount(); ++r) {
            const qint64 code = l->integer(r, l->indexOf(u"SRCMDL"_s));
            if (code == IslemKodu::CariOdeme && odeme < 0)
                odeme = r;
            else if (code == IslemKodu::KasaTahsilat || code == IslemKodu::BankaYatan)
                own = r;
        }
        QVERIFY(odeme >= 0 && own >= 0);
        // The own movement is made current first and must be refused before the payment row is
        // tried.
        e->grid->setCurrentIndex(e->gridModel->index(own, TfExtre::ColTs));
        QVERIFY(!e->focusedReceipt());
        QCOMPARE(rec.errors, QStringList{TfExtre::noReceiptText()});
        rec.clear();
        e->grid->setCurrentIndex(e->gridModel->index(odeme, TfExtre::ColTs));
        const std::unique_ptr<MakbuzReport> r = e->focusedReceipt();
        QVERIFY(r);
        QCOMPARE(r->makbuz().baslik(), u"ÖDEME MAKBUZU"_s);
        const auto lines = r->satirlar();
        QCOMPARE(lines.at(1).second, u"C2 - Öz Gıda"_s);
        QCOMPARE(lines.at(3).second, u"yirmi beş TL"_s);
        QCOMPARE(lines.at(4).second, (bank ? u"Banka "_s : u"Kasa "_s) + kod);
        QVERIFY(rec.errors.isEmpty());
    }
};

VEZA_TEST_MAIN(TestReportScreens)
#include "tst_reportscreens.moc"

#include "MessageRecorder.h"
#include "TestSupport.h"
#include "accounts/TfRaporlar.h"
#include "print/KasaDefteriReport.h"
#include "print/ReportRenderer.h"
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
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The text of a PDF as pdftotext reads it; empty when the tool is missing.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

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
    qint64 ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 200)
                ++ink;
    return double(ink) / double(area.width() * area.height());
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty();
}

} // namespace

class TestKasaDefteri : public QObject
{
    Q_OBJECT

private slots:
    void screen()
    {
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
        QCOMPARE(w.grdTasarim->rowCount(), 0);
        QCOMPARE(w.cbKasaKodu->count(), 0);
        QVERIFY(w.edTarih1->isEmpty());
        QVERIFY(w.edTarih2->isEmpty());
        QCOMPARE(w.btDahaFazla->text(), u"Daha Fazla Arama Koşulu"_s);
        QCOMPARE(w.frxPreview->pageCount(), 0);
    }

    // The date fields start empty; typed digits fill day, month and year; Ctrl+Del empties again.
    void dateFields()
    {
        MessageRecorder rec;
        TfRapKasaDefteri w;
        w.pcMain->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edTarih1->setFocus();
        QTest::keyClicks(w.edTarih1, u"05012013"_s);
        QCOMPARE(w.edTarih1->value(), std::optional<QDate>(QDate(2013, 1, 5)));
        QVERIFY(w.edTarih2->isEmpty());
        QTest::keyClick(w.edTarih1, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.edTarih1->isEmpty());
        QCOMPARE(w.edTarih1->text().trimmed(), QString());
    }

    // "Görüntüle" shows one A4 page with the placeholder, the print time and the print date,
    // whatever conditions are entered.
    void view()
    {
        MessageRecorder rec;
        TfRapKasaDefteri w;
        w.resize(1100, 900);
        w.edTarih1->setValue(QDate(2013, 1, 1));
        w.pcMain->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QDateTime before = QDateTime::currentDateTime();
        QTest::mouseClick(w.btView, Qt::LeftButton);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(w.pcMain->currentIndex(), 0);
        QCOMPARE(w.frxPreview->pageCount(), 1);
        QCOMPARE(w.frxPreview->pageWidgets().size(), 1);
        const auto report = w.preparedReport();
        QVERIFY(report);
        QVERIFY(report->printedAt() >= before.addMSecs(-1) && report->printedAt() <= after.addMSecs(1));

        // The preview's sheet has A4 proportions and ink near its top, where the boxes are.
        QWidget *sheet = w.frxPreview->pageWidgets().first();
        QVERIFY(sheet->isVisible());
        QVERIFY(qAbs(double(sheet->height()) / sheet->width() - 297.0 / 210.0) < 0.01);
        const QImage shot = sheet->grab().toImage();
        const int h = shot.height(), wd = shot.width();
        QVERIFY(inkShare(shot, QRect(wd / 20, h * 15 / 297, wd * 9 / 10, h * 10 / 297)) > 0.01);
        QVERIFY(inkShare(shot, QRect(wd / 20, h / 2, wd * 9 / 10, h / 3)) < 0.001);
        // The left margin stays empty.
        QVERIFY(inkShare(shot, QRect(2, h / 20, wd * 8 / 210, h / 2)) < 0.001);
        QVERIFY(rec.errors.isEmpty());
    }

    // The page as the printer and a PDF get it: the three texts, one A4 page.
    void pageContent()
    {
        if (!havePoppler())
            VEZA_SKIP("pdftotext/pdfinfo not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime at(QDate(2013, 1, 5), QTime(9, 7, 3));
        const KasaDefteriReport report(at);
        QCOMPARE(report.timeText(), u"09:07:03"_s);
        QCOMPARE(report.dateText(), u"05.01.2013"_s);
        const QString pdf = dir.filePath(u"kasa.pdf"_s);
        QString error;
        QVERIFY2(ReportRenderer::writePdf(report, pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(KasaDefteriReport::placeholderWord()), qPrintable(text));
        QVERIFY2(text.contains(u"09:07:03"_s), qPrintable(text));
        QVERIFY2(text.contains(u"05.01.2013"_s), qPrintable(text));
        // The three boxes stand in one row, in this order.
        const QString line = text.section(u'\n', 0, 0, QString::SectionSkipEmpty);
        QVERIFY2(line.indexOf(KasaDefteriReport::placeholderWord()) < line.indexOf(u"09:07:03"_s) &&
                     line.indexOf(u"09:07:03"_s) < line.indexOf(u"05.01.2013"_s),
                 qPrintable(text));
        QCOMPARE(pdfPageCount(pdf), 1);
        QCOMPARE(pdfPageSize(pdf), u"595x842"_s); // A4 in points

        // A PNG of the page: white except for the framed row near the top.
        const QImage img = ReportRenderer::pageImage(report, 0, 72);
        QCOMPARE(img.size(), QSize(595, 842));
        QVERIFY(inkShare(img, QRect(28, 42, 539, 28)) > 0.02);
        QVERIFY(inkShare(img, QRect(0, 0, 595, 28)) == 0.0); // the top margin
        QVERIFY(inkShare(img, QRect(0, 100, 595, 700)) == 0.0);
    }

    // "Yazdır" before any "Görüntüle" says there is nothing to print; after it, the prepared page
    // (the same print time) reaches the printer.
    void print()
    {
        if (!havePoppler())
            VEZA_SKIP("pdftotext/pdfinfo not installed");
        MessageRecorder rec;
        TfRapKasaDefteri w;
        w.show();
        QTest::mouseClick(w.btPrint, Qt::LeftButton);
        QCOMPARE(rec.errors, QStringList{TfRapKasaDefteri::nothingToPrintText()});

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"yazici.pdf"_s));
        rec.clear();
        QVERIFY(!w.printTo(printer));
        QCOMPARE(rec.errors.size(), 1);

        rec.clear();
        QTest::mouseClick(w.btView, Qt::LeftButton);
        const QString time = w.preparedReport()->timeText();
        QTest::qWait(1100); // the printout keeps the time of "Görüntüle", not of "Yazdır"
        QVERIFY(w.printTo(printer));
        const QString text = pdfText(dir.filePath(u"yazici.pdf"_s));
        QVERIFY2(text.contains(time), qPrintable(text));
        QVERIFY(text.contains(w.preparedReport()->dateText()));
        QCOMPARE(pdfPageCount(dir.filePath(u"yazici.pdf"_s)), 1);
        QVERIFY(rec.errors.isEmpty());

        // The button asks for the printer first; cancelling prints nothing.
        bool dialogSeen = false;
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
        w.edTarih2->setValue(QDate(2013, 12, 31));
        w.show();
        QString title;
        Qt::WindowFlags flags;
        QTimer poll;
        poll.setInterval(20);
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
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QCOMPARE(w.edTarih1->value(), ok ? std::optional<QDate>(QDate(2013, 3, 15)) : std::nullopt);
        QCOMPARE(w.edTarih2->value(), std::optional<QDate>(QDate(2013, 12, 31)));
    }

    // The reports menu's "Kasa Defteri" opens the screen.
    void reportsMenuOpensScreen()
    {
        MessageRecorder rec;
        registerToolCommands();
        TfRaporlar menu;
        menu.show();
        QTest::mouseClick(menu.btKasaDefteri, Qt::LeftButton);
        TfRapKasaDefteri *opened = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TfRapKasaDefteri *>(top); s && s->isVisible())
                opened = s;
        QVERIFY(opened);
        QCOMPARE(opened->caption(), u"Kasa Defteri"_s);
        opened->close();
        MenuCommands::clear();
    }
};

QTEST_MAIN(TestKasaDefteri)
#include "tst_kasadefteri.moc"

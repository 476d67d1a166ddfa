/*
 * Shows reports in a print preview with export buttons, and prints them through the print dialog.
 * runPreview asks its callback for the report every time it needs one. That lets previewReceipt
 * swap the receipt for one on other paper while repainting and the PDF, image and Excel buttons
 * follow. The tool bar gets screen-reader names for its zoom and page fields, then the caller's
 * extra widgets, then the file actions. print limits the page range to the report's page count, at
 * least 1, and prints only when the dialog is accepted.
 */
#include "tools/ReportDialogs.h"

#include "data/Messages.h"
#include "print/MakbuzReport.h"
#include "print/Report.h"
#include "print/ReportRenderer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ReportDialogs {

namespace {

// The preview of whatever report `current` gives at the moment; `extend` may add to the tool bar
// before the export buttons.
void runPreview(const std::function<const Report &()> &current, QWidget *parent,
                const std::function<void(QPrintPreviewDialog &, QToolBar &)> &extend = {})
{
    // first only sets up the printer and decides whether an Excel button appears; each repaint and
    // each export calls current() again.
    const Report &first = current();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(first.pageLayout());
    printer.setDocName(first.documentName());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Baskı Önizleme"_s);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&current](QPrinter *p) { ReportRenderer::print(current(), *p); });
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        // The preview's own zoom and page fields come without a caption a screen reader can say.
        for (QComboBox *zoom : bar->findChildren<QComboBox *>()) {
            if (zoom->accessibleName().isEmpty())
                zoom->setAccessibleName(u"Yakınlaştırma"_s);
        }
        for (QLineEdit *page : bar->findChildren<QLineEdit *>()) {
            // findChildren also finds the editor inside an editable combo box, so line edits whose
            // parent is a combo are skipped and only the page number field is named.
            if (!qobject_cast<QComboBox *>(page->parentWidget()) && page->accessibleName().isEmpty())
                page->setAccessibleName(u"Sayfa numarası"_s);
        }
        if (extend)
            extend(dialog, *bar);
        // The file buttons save the report shown at the moment of the click.
        auto reportRef = [&current]() -> const Report & { return current(); };
        bar->addSeparator();
        auto ask = [&dialog](const QString &caption, const QString &filter) {
            return QFileDialog::getSaveFileName(&dialog, caption, QString(), filter);
        };
        bar->addAction(u"PDF"_s, &dialog, [reportRef, ask] {
            const QString f = ask(u"PDF olarak kaydet"_s, u"PDF (*.pdf)"_s);
            QString error;
            if (!f.isEmpty() && !ReportRenderer::writePdf(reportRef(), f, &error))
                ShowError(error);
        });
        bar->addAction(u"Resim"_s, &dialog, [reportRef, ask] {
            const QString f = ask(u"Resim olarak kaydet"_s, u"PNG (*.png);;JPEG (*.jpg)"_s);
            QString error;
            // An empty list from writeImages counts as failure.
            if (!f.isEmpty() && ReportRenderer::writeImages(reportRef(), f, 150, &error).isEmpty())
                ShowError(error);
        });
        if (first.hasXlsx()) {
            bar->addAction(u"Excel"_s, &dialog, [reportRef, ask] {
                const QString f = ask(u"Excel olarak kaydet"_s, u"Excel (*.xlsx)"_s);
                QString error;
                if (!f.isEmpty() && !reportRef().writeXlsx(f, &error))
                    ShowError(error.isEmpty() ? u"Excel dosyası yazılamadı: "_s + f : error);
            });
        }
    }
    dialog.exec();
}

} // namespace

void preview(const Report &report, QWidget *parent)
{
    runPreview([&report]() -> const Report & { return report; }, parent);
}

void previewReceipt(const MakbuzReport &report, QWidget *parent)
{
    // A heap copy behind a unique_ptr lets the paper combo replace the receipt while the getter
    // keeps reading through the same pointer.
    std::unique_ptr<MakbuzReport> shown = std::make_unique<MakbuzReport>(report.makbuz(), report.kagit());
    runPreview([&shown]() -> const Report & { return *shown; }, parent,
               [&shown](QPrintPreviewDialog &dialog, QToolBar &bar) {
                   bar.addSeparator();
                   auto *combo = new QComboBox(&bar);
                   combo->setObjectName(u"cbKagit"_s);
                   combo->addItem(u"A5 yatay"_s, int(MakbuzReport::Kagit::A5));
                   combo->addItem(u"A4 dikey"_s, int(MakbuzReport::Kagit::A4));
                   // A4 selects the second entry; any other paper shows as A5.
                   combo->setCurrentIndex(shown->kagit() == MakbuzReport::Kagit::A4 ? 1 : 0);
                   combo->setAccessibleName(u"Kağıt"_s);
                   auto *label = new QLabel(u" &Kağıt : "_s, &bar);
                   label->setBuddy(combo);
                   bar.addWidget(label);
                   bar.addWidget(combo);
                   // On a choice, the paper is saved as the setting, the receipt is rebuilt on it,
                   // the printer takes its page layout, and the preview is updated, which paints
                   // the new receipt.
                   QObject::connect(combo, &QComboBox::activated, &dialog, [&shown, &dialog, combo] {
                       const auto kagit = MakbuzReport::Kagit(combo->currentData().toInt());
                       MakbuzReport::saveKagit(kagit);
                       shown = std::make_unique<MakbuzReport>(shown->makbuz(), kagit);
                       dialog.printer()->setPageLayout(shown->pageLayout());
                       if (auto *w = dialog.findChild<QPrintPreviewWidget *>())
                           w->updatePreview();
                   });
               });
}

bool print(const Report &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.documentName());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Yazdır"_s);
    // A report with 0 pages still gets the range 1 to 1.
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return ReportRenderer::print(report, printer);
}

} // namespace ReportDialogs

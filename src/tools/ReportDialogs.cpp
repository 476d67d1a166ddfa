#include "tools/ReportDialogs.h"

#include "data/Messages.h"
#include "print/Report.h"
#include "print/ReportRenderer.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace ReportDialogs {

void preview(const Report &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.documentName());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Baskı Önizleme"_s);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *p) { ReportRenderer::print(report, *p); });
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        auto ask = [&dialog](const QString &caption, const QString &filter) {
            return QFileDialog::getSaveFileName(&dialog, caption, QString(), filter);
        };
        bar->addAction(u"PDF"_s, &dialog, [&report, ask] {
            const QString f = ask(u"PDF olarak kaydet"_s, u"PDF (*.pdf)"_s);
            QString error;
            if (!f.isEmpty() && !ReportRenderer::writePdf(report, f, &error))
                ShowError(error);
        });
        bar->addAction(u"Resim"_s, &dialog, [&report, ask] {
            const QString f = ask(u"Resim olarak kaydet"_s, u"PNG (*.png);;JPEG (*.jpg)"_s);
            QString error;
            if (!f.isEmpty() && ReportRenderer::writeImages(report, f, 150, &error).isEmpty())
                ShowError(error);
        });
        if (report.hasXlsx()) {
            bar->addAction(u"Excel"_s, &dialog, [&report, ask] {
                const QString f = ask(u"Excel olarak kaydet"_s, u"Excel (*.xlsx)"_s);
                if (!f.isEmpty())
                    report.writeXlsx(f);
            });
        }
    }
    dialog.exec();
}

bool print(const Report &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.documentName());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Yazdır"_s);
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return ReportRenderer::print(report, printer);
}

} // namespace ReportDialogs

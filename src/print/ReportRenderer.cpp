/*
 * Maps report pages onto printers, PDF writers and images. Every route ends in paintPaper(), which
 * translates and scales the painter so that the report's 0.1 mm units fill a given rectangle.
 * paintAll() drives paged devices one page at a time, while pageImage() sizes a white image from
 * the paper and the dpi.
 */
#include "print/ReportRenderer.h"

#include "data/Messages.h"
#include "print/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The paper in the device coordinates of a paged device whose painter starts at the top-left of
// the area inside the margins.
QRectF paperOnPagedDevice(const QPageLayout &layout, int resolution)
{
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    // Paged devices put the painter's origin inside the margins, so the paper starts at minus the
    // margin offset; a 10 mm margin at 600 dpi is about 236 pixels, giving an origin of (-236,
    // -236).
    return QRectF(-paint.left(), -paint.top(), full.width(), full.height());
}

bool paintAll(const Report &report, QPagedPaintDevice &device, int resolution, int first = 1, int last = 0)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF paper = paperOnPagedDevice(device.pageLayout(), resolution);
    // first and last are 1-based and inclusive: a first below 1 counts as 1, a last of 0 or less
    // means the final page, and a last beyond pageCount() is clamped to it.
    const int from = std::max(first, 1) - 1;
    const int to = last > 0 ? std::min(last, report.pageCount()) : report.pageCount();
    for (int i = from; i < to; ++i) {
        // The device already stands on its first page, so a new page is requested only before the
        // second and later pages painted.
        if (i > from && !device.newPage())
            return false;
        ReportRenderer::paintPaper(painter, report, i, paper);
    }
    return painter.end();
}

} // namespace

void ReportRenderer::paintPaper(QPainter &painter, const Report &report, int index, const QRectF &paper)
{
    const QRectF units = report.paperRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(paper.topLeft());
    // The scale maps report units onto device units: A4's 2100 units onto a 1240-pixel-wide image
    // gives about 0.59. The clip keeps painting inside the paper.
    painter.scale(paper.width() / units.width(), paper.height() / units.height());
    painter.setClipRect(units);
    report.paintPage(painter, index);
    painter.restore();
}

bool ReportRenderer::print(const Report &report, QPrinter &printer)
{
    printer.setFullPage(false);
    printer.setPageLayout(report.pageLayout());
    // The pages chosen in the printer dialog; painting by hand, they are ours to leave out.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    if (paintAll(report, printer, printer.resolution(), range ? printer.fromPage() : 1,
                 range ? printer.toPage() : 0))
        return true;
    ShowError(u"Rapor yazıcıya gönderilemedi. Yazıcının hazır olduğunu kontrol ediniz."_s);
    return false;
}

bool ReportRenderer::writePdf(const Report &report, const QString &path, QString *error)
{
    {
        QPdfWriter writer(path);
        writer.setCreator(u"VEZA"_s);
        writer.setResolution(600);
        writer.setPageLayout(report.pageLayout());
        if (paintAll(report, writer, writer.resolution()))
            return true;
    }
    if (error)
        *error = u"PDF dosyası yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path));
    return false;
}

QImage ReportRenderer::pageImage(const Report &report, int index, int dpi)
{
    const QRectF paperMm = report.pageLayout().fullRect(QPageLayout::Millimeter);
    // Pixel size from the paper in millimetres: A4 at 150 dpi is 210 / 25.4 * 150 ≈ 1240 by 1754
    // pixels.
    const QSize size(int(std::lround(paperMm.width() / 25.4 * dpi)),
                     int(std::lround(paperMm.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The dpi is stored as dots per metre, so 150 dpi gives 5906 and the written file carries its
    // resolution.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    paintPaper(painter, report, index, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

bool ReportRenderer::writeImage(const Report &report, int index, const QString &path, int dpi, QString *error)
{
    QImageWriter writer(path);
    // For PNG the quality is the compression, and 90 means almost none: a page came to 6 MB.
    if (!path.endsWith(u".png"_s, Qt::CaseInsensitive))
        writer.setQuality(90);
    if (writer.write(pageImage(report, index, dpi)))
        return true;
    if (error)
        *error = u"Resim dosyası yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path));
    return false;
}

QStringList ReportRenderer::writeImages(const Report &report, const QString &path, int dpi, QString *error)
{
    QStringList written;
    for (int i = 0; i < report.pageCount(); ++i) {
        QString file = path;
        if (i > 0) {
            const QFileInfo fi(path);
            // Later pages put -n before the suffix: "out/ekstre.png" gives "out/ekstre-2.png".
            // completeBaseName keeps inner dots, so "a.b.png" gives "a.b-2.png".
            file = fi.path() + u'/' + fi.completeBaseName() + u"-%1."_s.arg(i + 1) + fi.suffix();
        }
        // Files already written stay on disk when a later page fails; only the empty list tells
        // the caller about the failure.
        if (!writeImage(report, i, file, dpi, error))
            return {};
        written << file;
    }
    return written;
}

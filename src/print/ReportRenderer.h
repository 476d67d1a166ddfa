#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;
class Report;

// Puts the pages of a Report on a device: a printer, a PDF file, an image. Every route paints
// through paintPaper(), so what the preview shows is what the printer and the files get.
class ReportRenderer
{
public:
    ReportRenderer() = delete;

    // Paints page `index` so that the paper fills `paper` (device coordinates of `painter`).
    static void paintPaper(QPainter &painter, const Report &report, int index, const QRectF &paper);

    // Every page on `printer`, with the report's page layout. False when the printer could not
    // be started (its error goes to the user through ShowError).
    static bool print(const Report &report, QPrinter &printer);
    // A PDF of every page. False, with *error set (Turkish, naming the file), when it cannot be
    // written.
    static bool writePdf(const Report &report, const QString &path, QString *error = nullptr);
    // One page as an image at `dpi` dots per inch, white paper.
    static QImage pageImage(const Report &report, int index, int dpi = 96);
    // One page as PNG or JPEG (by the file's suffix).
    static bool writeImage(const Report &report, int index, const QString &path, int dpi = 150,
                           QString *error = nullptr);
    // One image per page: the first at `path`, later ones with "-2", "-3" … before the suffix.
    // Returns the files written, empty (with *error set) on failure.
    static QStringList writeImages(const Report &report, const QString &path, int dpi = 150,
                                   QString *error = nullptr);
};

#pragma once

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;

// A report ready to be shown, printed or saved: a fixed number of pages, each painted by
// paintPage(). Everything a page shows is fixed when the report object is made (rows, print
// time), so the preview, the printer and the files show the same pages.
//
// Pages are painted in report units of 0.1 mm with the origin at the top-left corner of the
// paper; contentRect() is the area inside the margins. The renderers (ReportRenderer,
// ReportPreview) scale the units to the device.
class Report
{
public:
    static constexpr double UnitsPerMm = 10.0;

    virtual ~Report() = default;

    virtual int pageCount() const = 0;
    virtual void paintPage(QPainter &painter, int index) const = 0;

    // The document's name for the printer queue and the files offered ("" for none).
    virtual QString documentName() const { return {}; }
    // Whether the report's rows can also be saved as a spreadsheet, and the saving: false with
    // *error (when given) saying why in Turkish; the caller tells the user.
    virtual bool hasXlsx() const { return false; }
    virtual bool writeXlsx(const QString &path, QString *error = nullptr) const
    {
        Q_UNUSED(path);
        if (error)
            *error = QStringLiteral(u"Bu rapor Excel dosyasına yazılamaz.");
        return false;
    }

    // A4 portrait with 10 mm margins unless a report says otherwise.
    virtual QPageLayout pageLayout() const { return defaultPageLayout(); }

    // The paper and the area inside the margins, in report units.
    QRectF paperRect() const;
    QRectF contentRect() const;

    static QPageLayout defaultPageLayout();
    static double mm(double millimetres) { return millimetres * UnitsPerMm; }

    // DejaVu Sans (it has every Turkish letter) at `points`, sized in report units.
    static QFont font(double points, bool bold = false);
};

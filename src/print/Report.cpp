/*
 * Converts page layouts given in millimetres into report units of 0.1 mm and builds fonts sized in
 * those units, so every device draws the same page.
 */
#include "print/Report.h"

#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <cmath>

using namespace Qt::StringLiterals;

QPageLayout Report::defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QRectF Report::paperRect() const
{
    const QRectF paper = pageLayout().fullRect(QPageLayout::Millimeter);
    return QRectF(0, 0, mm(paper.width()), mm(paper.height()));
}

QRectF Report::contentRect() const
{
    const QPageLayout layout = pageLayout();
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return QRectF(mm(paint.x()), mm(paint.y()), mm(paint.width()), mm(paint.height()));
}

QFont Report::font(double points, bool bold)
{
    QFont f(u"DejaVu Sans"_s);
    // One point is 25.4 / 72 mm.
    f.setPixelSize(qMax(1, int(std::lround(points * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(bold);
    return f;
}

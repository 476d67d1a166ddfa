/*
 * Paints the one-page cash book report: three framed boxes in a row, holding the placeholder word
 * and the print time and date from the time stamp fixed at construction.
 */
#include "print/KasaDefteriReport.h"

#include <QPainter>

using namespace Qt::StringLiterals;

KasaDefteriReport::KasaDefteriReport(const QDateTime &printedAt) : m_printedAt(printedAt) {}

QString KasaDefteriReport::timeText() const
{
    return m_printedAt.time().toString(u"HH:mm:ss"_s);
}

QString KasaDefteriReport::dateText() const
{
    return m_printedAt.date().toString(u"dd.MM.yyyy"_s);
}

void KasaDefteriReport::paintPage(QPainter &painter, int) const
{
    const QRectF content = contentRect();
    const double gap = mm(5);
    const double height = mm(10);
    const double top = content.top() + mm(5);
    // Three boxes share the width left after two 5 mm gaps: the default A4 content of 1900 units
    // gives (1900 - 100) / 3 = 600 units each.
    const double width = (content.width() - 2 * gap) / 3;
    painter.setFont(font(11, true));
    const QString texts[] = {placeholderWord(), timeText(), dateText()};
    for (int i = 0; i < 3; ++i) {
        const QRectF box(content.left() + i * (width + gap), top, width, height);
        drawFramedText(painter, box, texts[i], Qt::AlignCenter);
    }
}

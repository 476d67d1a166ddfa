#pragma once

#include "print/Report.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// The cash book report page as it stands: one A4 sheet with, in a row near the top, three
// framed boxes holding the placeholder word, the print time and the print date. It shows no
// account data; the cash statement is where the movements are.
class KasaDefteriReport : public Report
{
public:
    explicit KasaDefteriReport(const QDateTime &printedAt = QDateTime::currentDateTime());

    static QString placeholderWord() { return u"TASLAK"_s; }
    QString timeText() const; // "HH:mm:ss"
    QString dateText() const; // "dd.MM.yyyy"
    QDateTime printedAt() const { return m_printedAt; }

    int pageCount() const override { return 1; }
    void paintPage(QPainter &painter, int index) const override;

private:
    QDateTime m_printedAt;
};

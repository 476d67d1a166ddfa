#pragma once

#include "print/Report.h"
#include "report/ReportTable.h"

// Any ReportTable on paper: on every page the owner's name, the title, the print time, the
// conditions and the column headings; the rows in their groups (a group may start a new
// page); the per-currency totals and the notes after the last row; "Sayfa n/m" at the foot.
// A table with a chart shows it on the first page between the conditions and the table.
// A table without rows prints one page that says so. Wide tables go landscape.
class TableReport : public Report
{
public:
    explicit TableReport(ReportTable table);

    const ReportTable &table() const { return m_table; }

    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int index) const override;
    QString documentName() const override { return m_table.title; }
    QPageLayout pageLayout() const override;
    bool hasXlsx() const override { return true; }
    // Amounts as numbers, dates and times as dates; one sheet, the groups as heading lines.
    bool writeXlsx(const QString &path, QString *error = nullptr) const override;

    // The lines a page holds, in report order (kept for the painter).
    struct Line
    {
        enum Kind { SectionHeading, Row, TotalsHeading, Note, Empty };
        Kind kind = Row;
        int section = -1;
        int row = -1; // index in the section's rows or in totals
        bool total = false;
    };

private:
    void paginate();
    double headerHeight() const;
    double chartHeight() const; // room the chart takes on the first page, 0 without one

    ReportTable m_table;
    QList<QList<Line>> m_pages;
};

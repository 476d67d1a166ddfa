/*
 * Lays out and paints a ReportTable as pages and exports it to .xlsx. The constructor paginates
 * once: paginate() flattens sections, totals and notes into Line entries and cuts them into pages
 * by height. paintPage() replays one page's lines under a header repeated on every page, with the
 * chart only on the first page. paginate() measures through contentRect(), so it depends on
 * pageLayout(). writeXlsx() walks the same order with libxlsxwriter, writing amounts, dates and
 * times as typed cells.
 */
#include "print/TableReport.h"

#include "print/ChartPainter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kTableTitleH = 70;
constexpr double kOwnerH = 45;
constexpr double kConditionH = 40;
constexpr double kTableHeadingH = 50;
constexpr double kTableRowH = 40;
constexpr double kTableFooterH = 60;
constexpr double kTableGap = 15;
constexpr double kNoteH = 40;
constexpr double kChartH = 650; // the chart on the first page, above the table

bool rightAligned(ReportColumn::Kind k)
{
    return k == ReportColumn::Amount || k == ReportColumn::Rate;
}

} // namespace

TableReport::TableReport(ReportTable table) : m_table(std::move(table))
{
    // m_pages holds indexes into m_table, so they are computed here, once, from the table as it
    // was handed in.
    paginate();
}

QPageLayout TableReport::pageLayout() const
{
    QPageLayout l = defaultPageLayout();
    // More than seven columns turn the page to landscape, giving 2770 units of width instead of
    // 1900.
    if (m_table.columns.size() > 7)
        l.setOrientation(QPageLayout::Landscape);
    return l;
}

double TableReport::headerHeight() const
{
    // This header repeats on every page: with two conditions it is 45 + 70 + 2 * 40 + 15 + 50 =
    // 260 units.
    return kOwnerH + kTableTitleH + m_table.conditions.size() * kConditionH + kTableGap + kTableHeadingH;
}

double TableReport::chartHeight() const
{
    // The chart takes room only when there is a chart and the table has rows; the gap below it is
    // counted with it.
    return m_table.chart.isEmpty() || m_table.isEmpty() ? 0 : kChartH + kTableGap;
}

void TableReport::paginate()
{
    m_pages.clear();
    const QRectF content = contentRect();
    // Room for lines between the header and the footer: A4 portrait with two conditions gives 2770
    // - 260 - 60 = 2450 units, which is 61 rows of 40.
    const double body = content.height() - headerHeight() - kTableFooterH;
    QList<Line> all;
    QList<bool> breakBefore;
    for (int s = 0; s < m_table.sections.size(); ++s) {
        const ReportSection &sec = m_table.sections.at(s);
        // A section heading carries the section's page break; a section without a heading carries
        // the break on its first row instead.
        if (!sec.heading.isEmpty()) {
            all << Line{Line::SectionHeading, s, -1, false};
            breakBefore << sec.newPage;
        }
        for (int r = 0; r < sec.rows.size(); ++r) {
            all << Line{Line::Row, s, r, false};
            breakBefore << (sec.heading.isEmpty() && r == 0 && sec.newPage);
        }
    }
    // An empty table gets a single line for its empty text, counted as one row height.
    if (m_table.isEmpty()) {
        all << Line{Line::Empty, -1, -1, false};
        breakBefore << false;
    }
    if (!m_table.totals.isEmpty()) {
        // The totals heading and the total rows are flagged as totals, so painting and export read
        // them from totals rather than from sections.
        all << Line{Line::TotalsHeading, -1, -1, true};
        breakBefore << false;
        for (int r = 0; r < m_table.totals.size(); ++r) {
            all << Line{Line::Row, -1, r, true};
            breakBefore << false;
        }
    }
    for (int n = 0; n < m_table.notes.size(); ++n) {
        all << Line{Line::Note, -1, n, false};
        breakBefore << false;
    }
    QList<Line> page;
    double used = 0;
    for (int i = 0; i < all.size(); ++i) {
        // Notes have their own height; every other kind of line, including the empty text, counts
        // one row height.
        const double h = all.at(i).kind == Line::Note ? kNoteH : kTableRowH;
        // The first page loses the chart's height: of 2450 units of body, 665 go to the chart and
        // its gap, leaving 1785, which is 44 rows.
        const double room = m_pages.isEmpty() ? body - chartHeight() : body;
        // A page is cut before a line that starts a new-page section or would overflow, but never
        // while the page is still empty. Every line therefore lands on some page even when it is
        // taller than the room, and a break on the very first line is ignored.
        if (!page.isEmpty() && (breakBefore.at(i) || used + h > room)) {
            m_pages << page;
            page.clear();
            used = 0;
        }
        page << all.at(i);
        used += h;
    }
    // The last page is always appended, so m_pages is never empty.
    m_pages << page;
}

void TableReport::paintPage(QPainter &p, int index) const
{
    // An index outside the paginated pages paints nothing.
    if (index < 0 || index >= m_pages.size())
        return;
    const QRectF c = contentRect();
    p.save();
    p.setPen(Qt::black);
    double y = c.top();

    p.setFont(font(8));
    const QRectF ownerLine(c.left(), y, c.width(), kOwnerH);
    p.drawText(ownerLine, Qt::AlignLeft | Qt::AlignVCenter, m_table.ownerName);
    p.drawText(ownerLine, Qt::AlignRight | Qt::AlignVCenter,
               u"Yazdırma: "_s + m_table.printedAt.toString(u"dd.MM.yyyy HH:mm"_s));
    y += kOwnerH;
    p.setFont(font(13, true));
    p.drawText(QRectF(c.left(), y, c.width(), kTableTitleH), Qt::AlignHCenter | Qt::AlignVCenter,
               m_table.title);
    y += kTableTitleH;
    p.setFont(font(8));
    for (const QString &cond : m_table.conditions) {
        p.drawText(QRectF(c.left(), y, c.width(), kConditionH), Qt::AlignLeft | Qt::AlignVCenter, cond);
        y += kConditionH;
    }
    y += kTableGap;
    // The chart goes only on the first page, matching the room paginate() took off that page.
    if (index == 0 && chartHeight() > 0) {
        ChartPainter::paint(p, m_table.chart, QRectF(c.left(), y, c.width(), kChartH));
        y += chartHeight();
    }

    // Column widths as shares of the line.
    int shares = 0;
    for (const ReportColumn &col : m_table.columns)
        shares += col.width;
    QList<double> xs, ws;
    double x = c.left();
    for (const ReportColumn &col : m_table.columns) {
        // Each column gets its share of the content width: widths 2, 1, 1 on 1900 units give 950,
        // 475 and 475; when all shares are zero, every column is zero wide.
        const double w = shares > 0 ? c.width() * col.width / shares : 0;
        xs << x;
        ws << w;
        x += w;
    }
    p.fillRect(QRectF(c.left(), y, c.width(), kTableHeadingH), QColor(210, 210, 210));
    p.setFont(font(7.5, true));
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const ReportColumn &col = m_table.columns.at(i);
        p.drawText(QRectF(xs[i] + 8, y, ws[i] - 16, kTableHeadingH),
                   (rightAligned(col.kind) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, col.title);
    }
    y += kTableHeadingH;
    p.drawLine(QPointF(c.left(), y), QPointF(c.right(), y));

    const QFont normal = font(7.5);
    const QFont bold = font(7.5, true);
    // stripe counts normal rows since the last section heading on this page, so every second one
    // is shaded and each section and each page restarts on white.
    int stripe = 0;
    for (const Line &line : m_pages.at(index)) {
        if (line.kind == Line::SectionHeading) {
            p.setFont(bold);
            p.fillRect(QRectF(c.left(), y, c.width(), kTableRowH), QColor(230, 230, 240));
            p.drawText(QRectF(c.left() + 8, y, c.width() - 16, kTableRowH), Qt::AlignLeft | Qt::AlignVCenter,
                       m_table.sections.at(line.section).heading);
            y += kTableRowH;
            stripe = 0;
            continue;
        }
        if (line.kind == Line::Empty) {
            p.setFont(bold);
            p.drawText(QRectF(c.left(), y, c.width(), kTableRowH * 2), Qt::AlignHCenter | Qt::AlignVCenter,
                       m_table.emptyText());
            y += kTableRowH;
            continue;
        }
        if (line.kind == Line::TotalsHeading) {
            p.setPen(QPen(Qt::black, 3));
            p.drawLine(QPointF(c.left(), y + 4), QPointF(c.right(), y + 4));
            p.setPen(Qt::black);
            p.setFont(bold);
            p.drawText(QRectF(c.left() + 8, y, c.width() - 16, kTableRowH), Qt::AlignLeft | Qt::AlignVCenter,
                       u"PARA BİRİMİ TOPLAMLARI"_s);
            y += kTableRowH;
            continue;
        }
        if (line.kind == Line::Note) {
            p.setFont(font(7));
            p.drawText(QRectF(c.left(), y, c.width(), kNoteH), Qt::AlignLeft | Qt::AlignVCenter,
                       m_table.notes.at(line.row));
            y += kNoteH;
            continue;
        }
        const ReportRow &row =
            line.total ? m_table.totals.at(line.row) : m_table.sections.at(line.section).rows.at(line.row);
        // Any style other than normal prints bold and is never striped; the Total style also gets
        // a rule above it.
        const bool strong = row.style != ReportRow::Normal;
        if (row.style == ReportRow::Normal && (stripe++ % 2) == 1)
            p.fillRect(QRectF(c.left(), y, c.width(), kTableRowH), QColor(242, 242, 242));
        if (row.style == ReportRow::Total)
            p.drawLine(QPointF(c.left(), y), QPointF(c.right(), y));
        p.setFont(strong ? bold : normal);
        const QFontMetricsF fm(p.font());
        // Cells beyond the column count, and columns beyond the row's cells, are skipped; text too
        // wide for its column is cut with an ellipsis to the column width minus the padding.
        for (int i = 0; i < m_table.columns.size() && i < row.cells.size(); ++i) {
            const ReportColumn &col = m_table.columns.at(i);
            const QString text =
                fm.elidedText(ReportTable::display(row.cells.at(i), col.kind), Qt::ElideRight, ws[i] - 16);
            p.drawText(QRectF(xs[i] + 8, y, ws[i] - 16, kTableRowH),
                       (rightAligned(col.kind) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
        }
        y += kTableRowH;
    }

    // The footer sits at the foot of the content area however many lines were drawn, with the page
    // number out of the paginated total.
    const double fy = c.bottom() - kTableFooterH + 10;
    p.drawLine(QPointF(c.left(), fy), QPointF(c.right(), fy));
    p.setFont(font(7));
    const QRectF foot(c.left(), fy + 5, c.width(), kTableFooterH - 15);
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, u"VEZA - Genel Kayıt Sistemi"_s);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, u"Sayfa: %1/%2"_s.arg(index + 1).arg(m_pages.size()));
    p.restore();
}

bool TableReport::writeXlsx(const QString &path, QString *error) const
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(name.constData());
    if (!wb) {
        if (error)
            *error = u"Excel dosyası yazılamadı: "_s + path;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Rapor");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_bg_color(heading, 0xD2D2D2);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *moneyBold = workbook_add_format(wb);
    format_set_num_format(moneyBold, "#,##0.00");
    format_set_bold(moneyBold);
    lxw_format *rate = workbook_add_format(wb);
    format_set_num_format(rate, "0.0000");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "dd.mm.yyyy hh:mm");

    // Each string becomes a temporary UTF-8 array that lives until the end of the full expression,
    // long enough for the write call that reads it.
    auto u8 = [](const QString &s) { return s.toUtf8(); };
    lxw_row_t r = 0;
    worksheet_write_string(ws, r++, 0, u8(m_table.title).constData(), bold);
    worksheet_write_string(ws, r++, 0, u8(m_table.ownerName).constData(), nullptr);
    for (const QString &cond : m_table.conditions)
        worksheet_write_string(ws, r++, 0, u8(cond).constData(), nullptr);
    ++r;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        worksheet_write_string(ws, r, lxw_col_t(i), u8(m_table.columns.at(i).title).constData(), heading);
        // Sheet column widths follow the same shares used on paper, scaled by 1.2.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), m_table.columns.at(i).width * 1.2, nullptr);
    }
    ++r;
    auto writeRow = [&](const ReportRow &row) {
        const bool strong = row.style != ReportRow::Normal;
        for (int i = 0; i < m_table.columns.size() && i < row.cells.size(); ++i) {
            const ReportValue &v = row.cells.at(i);
            const lxw_col_t col = lxw_col_t(i);
            if (const auto *m = std::get_if<Money>(&v)) {
                // Money becomes a plain number by dividing its units() by Money::Scale.
                const double n = double(m->units()) / double(Money::Scale);
                // A Money cell in a rate column gets four decimals; otherwise it gets two, in bold
                // for rows that are not normal.
                worksheet_write_number(ws, r, col, n,
                                       m_table.columns.at(i).kind == ReportColumn::Rate ? rate
                                       : strong                                         ? moneyBold
                                                                                        : money);
            } else if (const auto *d = std::get_if<QDate>(&v)) {
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                worksheet_write_datetime(ws, r, col, &dt, date);
            } else if (const auto *s = std::get_if<QDateTime>(&v)) {
                const QDate dd = s->date();
                const QTime tt = s->time();
                lxw_datetime dt{dd.year(), dd.month(), dd.day(), tt.hour(), tt.minute(), double(tt.second())};
                worksheet_write_datetime(ws, r, col, &dt, stamp);
            } else if (const auto *t = std::get_if<QString>(&v)) {
                worksheet_write_string(ws, r, col, u8(*t).constData(), strong ? bold : nullptr);
            }
        }
        ++r;
    };
    // Rows follow the order of the printed pages: sections with their headings, then the empty
    // text, totals and notes. The totals heading line is not written.
    for (const ReportSection &s : m_table.sections) {
        if (!s.heading.isEmpty())
            worksheet_write_string(ws, r++, 0, u8(s.heading).constData(), bold);
        for (const ReportRow &row : s.rows)
            writeRow(row);
    }
    if (m_table.isEmpty())
        worksheet_write_string(ws, r++, 0, u8(m_table.emptyText()).constData(), nullptr);
    for (const ReportRow &row : m_table.totals)
        writeRow(row);
    for (const QString &n : m_table.notes)
        worksheet_write_string(ws, r++, 0, u8(n).constData(), nullptr);
    // libxlsxwriter writes the file at close, so a failure here is reported with the same message
    // as a failed create.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = u"Excel dosyası yazılamadı: "_s + path;
        return false;
    }
    return true;
}

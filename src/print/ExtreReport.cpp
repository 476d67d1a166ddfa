/*
 * Lays out an account statement on A4 pages measured in tenths of a millimetre, and writes it as
 * PDF, as images or as an xlsx workbook. setSatirlar copies the movement rows out of a result set;
 * pages() splits those rows into pages by a fixed row height and decides which page carries the
 * totals; paintPage draws one page from that split. The PDF and image writers pass this object
 * itself to ReportRenderer. Pages are recomputed on every call, so pageCount and paintPage agree
 * only while the rows and the card lines stay unchanged between calls. writeXlsx builds the same
 * table with libxlsxwriter, with the totals as formulas.
 */
#include "print/ExtreReport.h"

#include "data/Messages.h"
#include "data/ResultSet.h"
#include "print/ReportRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Page geometry in tenths of a millimetre: A4 with 10 mm margins.
constexpr int kPageW = 2100;
constexpr int kPageH = 2970;
constexpr int kMargin = 100;
constexpr int kLeft = kMargin;
constexpr int kWidth = kPageW - 2 * kMargin;
constexpr int kTitleH = 80;
constexpr int kCardLineH = 45;
constexpr int kGap = 20;
constexpr int kHeadingH = 55;
constexpr int kRowH = 42;
constexpr int kTotalH = 55;
constexpr int kFooterH = 70; // the rule and the footer line
// 2970 - 100 - 70 = 2800: the body has to end here so the footer has room below it.
constexpr int kBodyBottom = kPageH - kMargin - kFooterH;
// Columns: time, description, the two amounts, the balance.
constexpr int kColW[] = {360, 740, 260, 260, 280};

QFont reportFont(int pixel, bool bold = false)
{
    // The pixel size is in page units, so 30 means letters about 3 mm high.
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(pixel);
    f.setBold(bold);
    return f;
}

} // namespace

QString ExtreReport::tutar(Money value)
{
    const QLocale loc = displayLocale();
    // Zero is written with the locale's decimal point and two zeros, for example "0,00" where the
    // comma is the decimal point; other amounts go through aPara.
    if (value.isZero())
        return u"0"_s + loc.decimalPoint() + u"00"_s;
    return aPara(value, loc);
}

void ExtreReport::setSatirlar(const ResultSet &list)
{
    satirlar.clear();
    // A missing column gives -1, and the matching field stays empty or zero; a result set that is
    // not open gives no rows.
    const int fZaman = list.indexOf(u"ZAMAN"_s);
    const int fAck = list.indexOf(u"ACK"_s);
    const int fBorc = list.indexOf(u"BORC"_s);
    const int fAlck = list.indexOf(u"ALCK"_s);
    const int fKalan = list.indexOf(u"KALAN"_s);
    const int rows = list.isOpen() ? list.rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        Satir s;
        s.zaman = fZaman >= 0 ? list.text(r, fZaman) : QString();
        s.ack = fAck >= 0 ? list.text(r, fAck) : QString();
        s.borc = fBorc >= 0 ? list.money(r, fBorc) : Money();
        s.alck = fAlck >= 0 ? list.money(r, fAlck) : Money();
        s.kalan = fKalan >= 0 ? list.money(r, fKalan) : Money();
        satirlar << s;
    }
}

Money ExtreReport::toplamBorc() const
{
    Money t;
    for (const Satir &s : satirlar)
        t += s.borc;
    return t;
}

Money ExtreReport::toplamAlck() const
{
    Money t;
    for (const Satir &s : satirlar)
        t += s.alck;
    return t;
}

int ExtreReport::headerHeight() const
{
    // Example: two card lines give 80 + 90 + 20 + 55 = 245.
    return kTitleH + int(kartSatirlari.size()) * kCardLineH + kGap + kHeadingH;
}

QList<ExtreReport::Sayfa> ExtreReport::pages() const
{
    // Example: with a 245 header, (2800 - 100 - 245) / 42 = 58 rows per page; the floor of 1 lets
    // a very tall header still move forward one row per page.
    const int perPage = std::max(1, (kBodyBottom - kMargin - headerHeight()) / kRowH);
    QList<Sayfa> out;
    int next = 0;
    const int n = int(satirlar.size());
    // A do-while loop, so a statement with no rows still gets one page.
    do {
        Sayfa p;
        p.first = next;
        p.count = std::min(perPage, n - next);
        next += p.count;
        const int used = kMargin + headerHeight() + p.count * kRowH;
        // Example: a last page with 58 rows uses 100 + 245 + 2436 = 2781, and adding the 55-unit
        // total row passes 2800, so the totals move to a page of their own, {n, 0, true}.
        p.toplam = next >= n && used + kTotalH <= kBodyBottom;
        out << p;
    } while (next < n);
    // The totals did not fit under the last movement: they get a page of their own.
    if (!out.last().toplam)
        out << Sayfa{n, 0, true};
    return out;
}

int ExtreReport::pageCount() const
{
    return int(pages().size());
}

void ExtreReport::paintPage(QPainter &p, int page) const
{
    const QList<Sayfa> all = pages();
    // A page number out of range draws nothing.
    if (page < 0 || page >= all.size())
        return;
    const Sayfa &s = all.at(page);
    const QLocale loc = displayLocale();
    p.save();
    p.setPen(Qt::black);

    int y = kMargin;
    p.setFont(reportFont(48, true));
    p.drawText(QRect(kLeft, y, kWidth, kTitleH), Qt::AlignHCenter | Qt::AlignVCenter, title);
    y += kTitleH;

    p.setFont(reportFont(32));
    // The caption is written in a 300-wide field, with the colon and then the value set at fixed
    // offsets.
    for (const auto &[caption, value] : kartSatirlari) {
        p.drawText(QRect(kLeft, y, 300, kCardLineH), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.drawText(QRect(kLeft + 300, y, 30, kCardLineH), Qt::AlignLeft | Qt::AlignVCenter, u":"_s);
        p.drawText(QRect(kLeft + 340, y, kWidth - 340, kCardLineH), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += kCardLineH;
    }
    y += kGap;

    // Column headings on grey, a rule below.
    const QStringList headings{u"İŞLEM ZAMANI"_s, u"AÇIKLAMA"_s, borcBaslik, alckBaslik, u"KALAN"_s};
    p.fillRect(QRect(kLeft, y, kWidth, kHeadingH), QColor(200, 200, 200));
    p.setFont(reportFont(30, true));
    int x = kLeft;
    // The five column widths add up to kWidth (1900); the text, amounts and balance sit 8 units in
    // from each edge.
    for (int c = 0; c < 5; ++c) {
        const Qt::Alignment a = c >= 2 ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(QRect(x + 8, y, kColW[c] - 16, kHeadingH), a | Qt::AlignVCenter, headings.at(c));
        x += kColW[c];
    }
    y += kHeadingH;
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(kLeft, y, kLeft + kWidth, y);
    p.setPen(Qt::black);

    p.setFont(reportFont(30));
    const QFontMetrics fm(p.font());
    for (int i = 0; i < s.count; ++i) {
        const int index = s.first + i;
        const Satir &r = satirlar.at(index);
        // Shading follows the row's index in the whole list, so the alternation carries on across
        // page breaks.
        if (index % 2 == 1)
            p.fillRect(QRect(kLeft, y, kWidth, kRowH), QColor(235, 235, 235));
        // A zero debit or credit is left blank, but the balance is always shown.
        const QStringList cells{r.zaman, r.ack, r.borc.isZero() ? QString() : tutar(r.borc),
                                r.alck.isZero() ? QString() : tutar(r.alck), tutar(r.kalan)};
        x = kLeft;
        for (int c = 0; c < 5; ++c) {
            const Qt::Alignment a = c >= 2 ? Qt::AlignRight : Qt::AlignLeft;
            // Long texts are cut with an ellipsis to the cell width inside its padding, so they do
            // not run into the next column.
            const QString text = fm.elidedText(cells.at(c), Qt::ElideRight, kColW[c] - 16);
            p.drawText(QRect(x + 8, y, kColW[c] - 16, kRowH), a | Qt::AlignVCenter, text);
            x += kColW[c];
        }
        y += kRowH;
    }

    if (s.toplam) {
        p.drawLine(kLeft, y, kLeft + kWidth, y);
        p.setFont(reportFont(30, true));
        const Money tb = toplamBorc();
        const Money ta = toplamAlck();
        const QStringList cells{QString(), u"TOPLAM :"_s, tutar(tb), tutar(ta), tutar(tb - ta)};
        x = kLeft;
        for (int c = 0; c < 5; ++c) {
            // From the second column on, cells are right-aligned, which puts the label against the
            // amounts; the balance is debit minus credit over all rows.
            const Qt::Alignment a = c >= 1 ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRect(x + 8, y, kColW[c] - 16, kTotalH), a | Qt::AlignVCenter, cells.at(c));
            x += kColW[c];
        }
    }

    // Footer under a rule.
    const int fy = kPageH - kMargin - kFooterH;
    // The footer sits at a fixed height whatever the body holds, and its three texts share one
    // rectangle, each placed by its own alignment.
    p.drawLine(kLeft, fy + 10, kLeft + kWidth, fy + 10);
    p.setFont(reportFont(28));
    const QRect line(kLeft, fy + 20, kWidth, kFooterH - 20);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, u"VEZA - Genel Kayıt Sistemi"_s);
    // Pages are numbered from 1 for the reader.
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, u"Sayfa: %1/%2"_s.arg(page + 1).arg(all.size()));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
               loc.toString(yazimZamani.date(), QLocale::ShortFormat) + u" / "_s +
                   yazimZamani.time().toString(u"HH:mm:ss"_s));
    p.restore();
}

bool ExtreReport::writePdf(const QString &path) const
{
    QString error;
    // The renderer's error text is shown to the user; the caller only gets false.
    if (ReportRenderer::writePdf(*this, path, &error))
        return true;
    ShowError(error);
    return false;
}

QStringList ExtreReport::writeImages(const QString &path, int dpi) const
{
    QString error;
    const QStringList written = ReportRenderer::writeImages(*this, path, dpi, &error);
    // An empty list means nothing was written.
    if (written.isEmpty())
        ShowError(error);
    return written;
}

bool ExtreReport::writeXlsx(const QString &path, QString *error) const
{
    // The path is encoded the way the local file system expects.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(name.constData());
    if (!wb) {
        if (error)
            *error = u"Excel dosyası yazılamadı: "_s + path;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Extre");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *titleFmt = workbook_add_format(wb);
    format_set_bold(titleFmt);
    format_set_font_size(titleFmt, 14);
    lxw_format *heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_bg_color(heading, 0xC8C8C8);
    format_set_bottom(heading, LXW_BORDER_MEDIUM);
    lxw_format *money = workbook_add_format(wb);
    // Zero amounts stay numbers (so columns sum) but show empty, as on paper.
    format_set_num_format(money, "#,##0.00;-#,##0.00;\"\"");
    lxw_format *balance = workbook_add_format(wb);
    // The balance and the totals show 0.00 for zero.
    format_set_num_format(balance, "#,##0.00;-#,##0.00;0.00");
    lxw_format *total = workbook_add_format(wb);
    format_set_bold(total);
    format_set_num_format(total, "#,##0.00;-#,##0.00;0.00");
    format_set_top(total, LXW_BORDER_THIN);

    worksheet_set_column(ws, 0, 0, 20, nullptr);
    worksheet_set_column(ws, 1, 1, 45, nullptr);
    worksheet_set_column(ws, 2, 4, 15, nullptr);

    // The UTF-8 buffer is a temporary that lasts until the end of the write call using it.
    auto u8 = [](const QString &s) { return s.toUtf8(); };
    // A spreadsheet keeps numbers as doubles; two-decimal amounts convert exactly enough to
    // read back as the same cents.
    auto num = [](Money m) { return double(m.units()) / double(Money::Scale); };

    lxw_row_t row = 0;
    worksheet_write_string(ws, row++, 0, u8(title).constData(), titleFmt);
    for (const auto &[caption, value] : kartSatirlari) {
        worksheet_write_string(ws, row, 0, u8(caption).constData(), bold);
        worksheet_write_string(ws, row, 1, u8(value).constData(), nullptr);
        ++row;
    }
    ++row;
    const QStringList headings{u"İŞLEM ZAMANI"_s, u"AÇIKLAMA"_s, borcBaslik, alckBaslik, u"KALAN"_s};
    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(ws, row, lxw_col_t(c), u8(headings.at(c)).constData(), heading);
    ++row;
    // Sheet rows start at 0 here but at 1 in formulas, so the formula ranges add 1.
    const lxw_row_t firstData = row;
    for (const Satir &s : satirlar) {
        worksheet_write_string(ws, row, 0, u8(s.zaman).constData(), nullptr);
        worksheet_write_string(ws, row, 1, u8(s.ack).constData(), nullptr);
        worksheet_write_number(ws, row, 2, num(s.borc), money);
        worksheet_write_number(ws, row, 3, num(s.alck), money);
        worksheet_write_number(ws, row, 4, num(s.kalan), balance);
        ++row;
    }
    const Money tb = toplamBorc();
    const Money ta = toplamAlck();
    worksheet_write_string(ws, row, 1, "TOPLAM :", bold);
    // With no movements, a SUM range would end before it starts, so plain zeros are written
    // instead.
    if (row > firstData) {
        // Formulas, so the totals follow when someone edits an amount; the cached values let
        // readers that do not calculate see them too.
        const QByteArray c = QByteArray::number(firstData + 1);
        const QByteArray e = QByteArray::number(row);
        worksheet_write_formula_num(ws, row, 2, ("=SUM(C" + c + ":C" + e + ")").constData(), total, num(tb));
        worksheet_write_formula_num(ws, row, 3, ("=SUM(D" + c + ":D" + e + ")").constData(), total, num(ta));
        const QByteArray r = QByteArray::number(row + 1);
        worksheet_write_formula_num(ws, row, 4, ("=C" + r + "-D" + r).constData(), total, num(tb - ta));
    } else {
        for (lxw_col_t col = 2; col <= 4; ++col)
            worksheet_write_number(ws, row, col, 0, total);
    }

    // libxlsxwriter writes the file only when the workbook is closed, so a failure to write shows
    // up here.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = u"Excel dosyası yazılamadı: "_s + path + u" ("_s + QString::fromUtf8(lxw_strerror(err)) +
                     u')';
        return false;
    }
    return true;
}

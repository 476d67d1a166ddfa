/*
 * Writes the two .xlsx files of the spreadsheet import through libxlsxwriter: a sample to fill in,
 * and the analysis list of the rows the import refused. Both public writers follow the same steps.
 * They open a Book, add the shared cell formats, set column widths for the layout, and write
 * headings into the row above startRow. They then write one sheet row per Row and close the book,
 * whose result becomes the returned message. Layout rows and columns count from 1 while
 * libxlsxwriter counts from 0, so every position goes through rowIndex and colIndex.
 */
#include "sheets/ImportSheets.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// libxlsxwriter takes UTF-8 char strings; callers use .constData() on the temporary, which lives
// until the end of the full expression, so the pointer stays valid for the call.
QByteArray u8(const QString &s)
{
    return s.toUtf8();
}

// A spreadsheet keeps numbers as doubles; two-decimal amounts come back as the same cents.
double number(Money m)
{
    return double(m.units()) / double(Money::Scale);
}

// Owns the lxw_workbook. close writes the file and clears the pointer, so the destructor only
// closes a book that was not closed, as when a writer returns early.
class Book
{
public:
    // workbook_new yields null when it cannot create the workbook; isOpen reports that, and the
    // destructor then does nothing.
    explicit Book(const QString &path) : m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Book()
    {
        if (m_book)
            workbook_close(m_book);
    }
    // A copy would close the same workbook a second time.
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;

    bool isOpen() const { return m_book != nullptr; }
    lxw_workbook *get() const { return m_book; }
    // Writes the file; empty on success.
    QString close(const QString &path)
    {
        const lxw_error err = workbook_close(m_book);
        // Cleared whatever the result, so the destructor never closes this workbook again.
        m_book = nullptr;
        if (err == LXW_NO_ERROR)
            return {};
        return u"Excel dosyası yazılamadı: %1 (%2)"_s.arg(path, QString::fromUtf8(lxw_strerror(err)));
    }

private:
    lxw_workbook *m_book;
};

struct Formats
{
    lxw_format *heading;
    lxw_format *money;
    lxw_format *note;
    lxw_format *refused;
};

// The formats belong to the workbook they are added to, so they are built once per book and handed
// on by pointer.
Formats formats(lxw_workbook *book)
{
    Formats f{};
    f.heading = workbook_add_format(book);
    format_set_bold(f.heading);
    format_set_bg_color(f.heading, 0xC8C8C8);
    format_set_bottom(f.heading, LXW_BORDER_THIN);
    f.money = workbook_add_format(book);
    format_set_num_format(f.money, "#,##0.00");
    f.note = workbook_add_format(book);
    format_set_italic(f.note);
    f.refused = workbook_add_format(book);
    format_set_font_color(f.refused, 0xC00000);
    format_set_bold(f.refused);
    return f;
}

// Layout row 3 becomes libxlsxwriter row 2; colIndex maps column 1 to 0 in the same way.
lxw_row_t rowIndex(int row)
{
    return lxw_row_t(row - 1);
}
lxw_col_t colIndex(int column)
{
    return lxw_col_t(column - 1);
}

void writeHeadings(lxw_worksheet *sheet, const ImportSheets::Layout &l, lxw_format *format)
{
    // With startRow 1 there is no row above the data, so no headings are written.
    if (l.startRow < 2)
        return;
    const QStringList h = ImportSheets::headings();
    // Same order as headings(): code, name, description, amount.
    const int columns[] = {l.kodColumn, l.adColumn, l.ackColumn, l.tutarColumn};
    for (int i = 0; i < 4; ++i)
        worksheet_write_string(sheet, rowIndex(l.startRow - 1), colIndex(columns[i]), u8(h.at(i)).constData(),
                               format);
}

void writeRow(lxw_worksheet *sheet, int row, const ImportSheets::Layout &l, const ImportSheets::Row &r,
              lxw_format *money)
{
    // Codes and descriptions as text, whatever they look like ("001" keeps its zeros).
    worksheet_write_string(sheet, rowIndex(row), colIndex(l.kodColumn), u8(r.kod).constData(), nullptr);
    // An empty name or description leaves its cell unwritten.
    if (!r.ad.isEmpty())
        worksheet_write_string(sheet, rowIndex(row), colIndex(l.adColumn), u8(r.ad).constData(), nullptr);
    if (!r.ack.isEmpty())
        worksheet_write_string(sheet, rowIndex(row), colIndex(l.ackColumn), u8(r.ack).constData(), nullptr);
    // The amount is always written as a number cell in the money format, zero included.
    worksheet_write_number(sheet, rowIndex(row), colIndex(l.tutarColumn), number(r.tutar), money);
}

void setWidths(lxw_worksheet *sheet, const ImportSheets::Layout &l)
{
    worksheet_set_column(sheet, colIndex(l.kodColumn), colIndex(l.kodColumn), 16, nullptr);
    worksheet_set_column(sheet, colIndex(l.adColumn), colIndex(l.adColumn), 30, nullptr);
    worksheet_set_column(sheet, colIndex(l.ackColumn), colIndex(l.ackColumn), 40, nullptr);
    worksheet_set_column(sheet, colIndex(l.tutarColumn), colIndex(l.tutarColumn), 14, nullptr);
}

} // namespace

QStringList ImportSheets::headings()
{
    return {u"Hesap Kodu"_s, u"Hesap Adı"_s, u"Açıklama"_s, u"Tutar"_s};
}

QString ImportSheets::writeSample(const QString &path, const Layout &layout, const QList<Row> &given)
{
    Book book(path);
    if (!book.isOpen())
        return u"Excel dosyası yazılamadı: "_s + path;
    const Formats f = formats(book.get());
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Aktarım");
    setWidths(sheet, layout);
    // The note goes in row 1, column A. startRow 3 or more keeps it clear of the headings in row
    // startRow - 1, while startRow 2 puts the headings in row 1 and so writes no note.
    if (layout.startRow >= 3) {
        worksheet_write_string(
            sheet, 0, 0,
            u8(u"VEZA - Excel'den aktarım örneği: her satır bir cari hesaba bir borç ya da alacak işlemidir. "
               "Hesap kodu kayıtlı bir cari hesabın kodu, tutar bir sayı olmalıdır."_s)
                .constData(),
            f.note);
    }
    writeHeadings(sheet, layout, f.heading);
    QList<Row> rows = given;
    // With no rows given, three made-up rows with sheetRow 0 and no durum are written instead.
    if (rows.isEmpty()) {
        rows
            << Row{0, u"C001"_s, u"Örnek Müşteri A.Ş."_s, u"Ocak ayı faturası"_s, Money::fromUnits(12345000),
                   {}}
            << Row{0, u"C002"_s, u"Örnek Ticaret Ltd."_s, u"Şubat ayı faturası"_s, Money::fromUnits(25000000),
                   {}}
            << Row{0, u"C003"_s, u"Örnek Şahıs"_s, u"Kira farkı"_s, Money::fromUnits(9950000), {}};
    }
    // Row i goes to sheet row startRow + i, so startRow 3 puts the first row in row 3.
    for (int i = 0; i < rows.size(); ++i)
        writeRow(sheet, layout.startRow + i, layout, rows.at(i), f.money);
    return book.close(path);
}

QString ImportSheets::writeAnalysis(const QString &path, const Layout &layout, const QList<Row> &given)
{
    Book book(path);
    if (!book.isOpen())
        return u"Excel dosyası yazılamadı: "_s + path;
    const Formats f = formats(book.get());
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Analiz");
    setWidths(sheet, layout);

    // "Durum" and the original row go into the first columns the import does not read.
    const QSet<int> taken{layout.kodColumn, layout.adColumn, layout.ackColumn, layout.tutarColumn};
    // Scans up from column 1 until it finds two columns outside the layout. The default layout 1-4
    // gives 5 and 6; kod in 2 through tutar in 5 gives 1 and 6. At most four columns are taken, so
    // the loop ends.
    QList<int> free;
    for (int c = 1; free.size() < 2; ++c)
        if (!taken.contains(c))
            free << c;
    // Only the Durum column gets a width, wide enough for the reasons.
    worksheet_set_column(sheet, colIndex(free[0]), colIndex(free[0]), 45, nullptr);
    if (layout.startRow >= 2) {
        writeHeadings(sheet, layout, f.heading);
        worksheet_write_string(sheet, rowIndex(layout.startRow - 1), colIndex(free[0]), "Durum", f.heading);
        worksheet_write_string(sheet, rowIndex(layout.startRow - 1), colIndex(free[1]), "Dosyadaki Satır",
                               f.heading);
    }
    if (layout.startRow >= 3)
        worksheet_write_string(sheet, 0, 0,
                               u8(u"Reddedilen satırları düzeltip bu dosyayı aynı sütun ve başlangıç satırı "
                                  "ayarlarıyla yeniden analiz edebilirsiniz."_s)
                                   .constData(),
                               f.note);
    QList<Row> rows = given;
    // Refused rows (non-empty durum) sort before accepted ones; stable_sort keeps the given order
    // inside each group.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return !a.durum.isEmpty() && b.durum.isEmpty(); });
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        const int row = layout.startRow + i;
        writeRow(sheet, row, layout, r, f.money);
        if (!r.durum.isEmpty())
            worksheet_write_string(sheet, rowIndex(row), colIndex(free[0]), u8(r.durum).constData(),
                                   f.refused);
        // A row with sheetRow 0 was not read from a file and leaves the row-number cell empty.
        if (r.sheetRow > 0)
            worksheet_write_number(sheet, rowIndex(row), colIndex(free[1]), r.sheetRow, nullptr);
    }
    return book.close(path);
}

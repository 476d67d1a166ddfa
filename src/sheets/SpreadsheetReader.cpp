/*
 * Holds the shared part of the spreadsheet readers: choosing a reader for a file, opening it with
 * checks and Turkish messages, storing cells by row and column, and turning numbers and date
 * serials into text. create picks the subclass and open checks the path. open then calls that
 * subclass's load, which fills cells through setCell and sets the used range, with numberCell and
 * dateCell building the values it stores. Errors travel through m_error, set by fail.
 */
#include "sheets/SpreadsheetReader.h"

#include "sheets/CsvReader.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Shortest round-trip digits of a finite, non-zero magnitude: digits without a point and the decimal
// exponent of the first digit (1234.5 → "12345", 3).
std::pair<QString, int> shortestDigits(double magnitude)
{
    char buffer[64];
    // With no precision given, to_chars writes the shortest text that reads back as the same
    // double, 1234.5 as 1.2345e+03; the characters before the e, with the point dropped, and the
    // exponent after it make the pair.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    QString digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += QChar::fromLatin1(text[i]);
    return {digits, std::stoi(text.substr(e + 1))};
}

QDate epochFor(bool date1904)
{
    // Serial 0 falls on 1899-12-30 in the 1900 system and on 1904-01-01 in the 1904 system.
    return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

} // namespace

bool SpreadsheetReader::open(const QString &path)
{
    // The previous file's cells and error go first, so a failed open never leaves old data behind.
    clear();
    m_fileName = stripQuotes(path);
    if (m_fileName.isEmpty())
        return fail(u"Dosya seçilmelidir."_s);
    const QFileInfo info(m_fileName);
    if (!info.exists())
        return fail(u"\"%1\" dosyası bulunamadı."_s.arg(m_fileName));
    if (!info.isFile())
        return fail(u"\"%1\" bir dosya değil."_s.arg(m_fileName));
    // Opening once here gives a message with the system's reason before any format-specific loader
    // runs.
    QFile probe(m_fileName);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(u"\"%1\" dosyası okunamadı: %2"_s.arg(m_fileName, probe.errorString()));
    probe.close();
    // A failed load may have stored some cells; clear drops them, and the loader's message and the
    // file name are put back for the caller.
    if (!load(m_fileName)) {
        const QString error = m_error;
        const QString name = m_fileName;
        clear();
        m_error = error;
        m_fileName = name;
        return false;
    }
    return true;
}

UsedRange SpreadsheetReader::valueRange() const
{
    UsedRange range;
    for (const auto &[position, value] : m_cells)
        range = extend(range, position.first, position.second);
    return range;
}

SheetCell SpreadsheetReader::cell(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? SheetCell() : it->second;
}

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::create(const QString &path)
{
    const QString name = stripQuotes(path);
    QFile file(name);
    QByteArray head;
    // An empty or unreadable file leaves head empty, so only the suffix decides.
    if (!name.isEmpty() && file.open(QIODevice::ReadOnly))
        head = file.read(8);
    // Content decides before the suffix: a zip container goes to XlsxReader and the eight-byte
    // compound-file signature to XlsReader, whatever the file is called.
    if (head.startsWith("PK\x03\x04"))
        return std::make_unique<XlsxReader>();
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return std::make_unique<XlsReader>();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(u"xls"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<XlsReader>();
    if (suffix.compare(u"csv"_s, Qt::CaseInsensitive) == 0 ||
        suffix.compare(u"txt"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<CsvReader>();
    // Any other suffix tries the xlsx reader, whose load then reports what it found.
    return std::make_unique<XlsxReader>();
}

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::openFile(const QString &path, QString *error)
{
    auto reader = create(path);
    if (reader->open(path))
        return reader;
    // error may be null when the caller needs only the reader.
    if (error)
        *error = reader->errorString();
    return nullptr;
}

QString SpreadsheetReader::stripQuotes(const QString &path)
{
    QString result = path;
    // Removes every double quote, not only an outer pair, then trims surrounding whitespace.
    result.remove(u'"');
    return result.trimmed();
}

QString SpreadsheetReader::numberText(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value < 0 ? u"-inf"_s : u"inf"_s;
    // Whole numbers below 1e15 print as integers: 3.0 gives "3".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    const auto [digits, exponent] = shortestDigits(std::fabs(value));
    // Exponents from -4 to 15 print plainly, so 0.001 (exponent -3) gives "0.001" and 1e15 gives
    // "1000000000000000"; smaller or larger ones keep scientific form, such as 1e-05 and 1e+20.
    if (exponent >= -4 && exponent < 16)
        return decimalText(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString SpreadsheetReader::decimalText(double value)
{
    if (!std::isfinite(value))
        return numberText(value);
    if (value == 0)
        return u"0"_s;
    const auto [digits, exponent] = shortestDigits(std::fabs(value));
    const int count = int(digits.size());
    QString text;
    // Three cases by where the point falls. 1500 (digits "15", exponent 3) is padded to "1500".
    // 1234.5 (digits "12345", exponent 3) is split after four digits into "1234.5". 0.0125 (digits
    // "125", exponent -2) gets "0." and one zero in front.
    if (exponent >= count - 1)
        text = digits + QString(exponent - (count - 1), u'0');
    else if (exponent >= 0)
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    else
        text = u"0."_s + QString(-exponent - 1, u'0') + digits;
    return value < 0 ? u'-' + text : text;
}

QDateTime SpreadsheetReader::serialToDateTime(double serial, bool date1904)
{
    if (!std::isfinite(serial))
        return {};
    // floor keeps the fraction non-negative for negative serials, so -0.25 gives day -1 at 18:00.
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 ms = std::llround((serial - double(days)) * double(kMsPerDay));
    // Rounding to milliseconds can reach a full day when the fraction is just under 1; the
    // overflow carries into the next day instead of giving an invalid time.
    if (ms >= kMsPerDay) {
        ++days;
        ms -= kMsPerDay;
    }
    QDate date = epochFor(date1904).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was: serials before it are one day later.
    if (!date1904 && serial < 60)
        date = date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double SpreadsheetReader::dateTimeToSerial(const QDateTime &dateTime, bool date1904)
{
    qint64 days = epochFor(date1904).daysTo(dateTime.date());
    // The inverse shift: 1900-02-28 is 60 days after the epoch and becomes serial 59, while
    // 1900-03-01 stays 61.
    if (!date1904 && days < 61)
        --days;
    return double(days) + double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
}

QString SpreadsheetReader::isoText(const QDateTime &dateTime)
{
    QString text = dateTime.date().toString(u"yyyy-MM-dd"_s) + u'T' + dateTime.time().toString(u"HH:mm:ss"_s);
    // Milliseconds are written as six fraction digits, so 250 ms gives ".250000"; a whole second
    // gets no fraction.
    if (const int ms = dateTime.time().msec())
        text += u'.' + QString::number(ms * 1000).rightJustified(6, u'0');
    return text;
}

SheetCell SpreadsheetReader::numberCell(double value)
{
    SheetCell cell;
    cell.type = CellType::Number;
    cell.number = value;
    cell.text = numberText(value);
    // decimal keeps the plain decimal form even where text uses scientific form.
    cell.decimal = decimalText(value);
    return cell;
}

SheetCell SpreadsheetReader::dateCell(double serial, bool date1904)
{
    const QDateTime moment = serialToDateTime(serial, date1904);
    // A serial that gives no valid date and time is kept as a number cell.
    if (!moment.isValid())
        return numberCell(serial);
    SheetCell cell;
    cell.type = CellType::Date;
    cell.number = serial;
    cell.text = isoText(moment);
    return cell;
}

// Whether a number format shows a date or a time: any of d m y h s outside quoted text, escapes and
// bracketed colours or conditions, looking at the first section only ("[h]:mm" elapsed time counts).
bool SpreadsheetReader::isDateFormatCode(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Only the first section counts: "0.00;[Red]-0.00" reaches the semicolon without a date
        // letter.
        if (c == u';')
            return false;
        // Quoted text is skipped whole, so the "d" and "s" in "days" do not count; a quote that is
        // never closed means no date.
        if (c == u'"') {
            const auto close = code.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const auto close = code.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            static const QRegularExpression elapsed(u"^(h+|m+|s+)$"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
            // Bracketed elapsed time such as [h] or [mm] means a time; other brackets such as
            // [Red] or [>100] are skipped.
            if (elapsed.match(code.mid(i + 1, close - i - 1)).hasMatch())
                return true;
            i = close;
        } else if (QStringView(u"dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

bool SpreadsheetReader::isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool SpreadsheetReader::fail(const QString &message)
{
    m_error = message;
    return false;
}

QString SpreadsheetReader::notSpreadsheetMessage() const
{
    return u"\"%1\" dosyası okunamadı: bir Excel dosyası (.xlsx, .xls) ya da CSV dosyası değil, ya da bozuk."_s
        .arg(m_fileName);
}

void SpreadsheetReader::setCell(int row, int column, SheetCell cell)
{
    // Cells outside row and column 1 and up, cells without a value and text cells with empty text
    // are not stored; a later cell at the same position replaces the earlier one.
    if (row < 1 || column < 1 || !cell.hasValue())
        return;
    if (cell.type == CellType::Text && cell.text.isEmpty())
        return;
    m_cells[{row, column}] = std::move(cell);
}

void SpreadsheetReader::setUsedRange(const UsedRange &stated, const UsedRange &present)
{
    const bool singleCell = stated.firstRow == stated.lastRow && stated.firstColumn == stated.lastColumn;
    // An empty or single-cell stated range is replaced by the cells found. Otherwise the stated
    // range is kept and widened to cover them, so stated rows 1-10 with values in rows 2-12 give
    // rows 1-12.
    if (stated.isEmpty() || singleCell) {
        m_usedRange = present;
        return;
    }
    m_usedRange = stated;
    if (!present.isEmpty()) {
        m_usedRange = extend(m_usedRange, present.firstRow, present.firstColumn);
        m_usedRange = extend(m_usedRange, present.lastRow, present.lastColumn);
    }
}

UsedRange SpreadsheetReader::extend(UsedRange range, int row, int column)
{
    // An empty range becomes that one cell; otherwise each bound moves only as far as the new cell
    // needs.
    if (range.isEmpty())
        return {row, row, column, column};
    range.firstRow = std::min(range.firstRow, row);
    range.lastRow = std::max(range.lastRow, row);
    range.firstColumn = std::min(range.firstColumn, column);
    range.lastColumn = std::max(range.lastColumn, column);
    return range;
}

void SpreadsheetReader::clear()
{
    m_error.clear();
    m_fileName.clear();
    m_sheetName.clear();
    m_cells.clear();
    m_usedRange = {};
}

#include "sheets/CsvReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// A spreadsheet export of this size is a very large sheet already; more is no table.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// Splits the whole text into rows of fields. Quotes open a field only at its start; inside one,
// "" stands for a quote and separators and line breaks are text.
QList<QStringList> parse(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted part
    bool fieldStart = true;  // nothing of the field read yet
    bool rowHasData = false; // the row holds a separator or a character
    const qsizetype n = text.size();
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStart = true;
    };
    auto endRow = [&] {
        endField();
        if (rowHasData || row.size() > 1 || !row.first().isEmpty())
            rows << row;
        else
            rows << QStringList(); // an empty line keeps its row number
        row.clear();
        rowHasData = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            rowHasData = true;
        } else if (c == separator) {
            rowHasData = true;
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStart = false;
            rowHasData = true;
        }
    }
    if (rowHasData || !field.isEmpty() || !row.isEmpty())
        endRow();
    // Empty lines at the end are no rows of the sheet.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

CsvReader::Encoding CsvReader::detectEncoding(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? Encoding::Windows1254 : Encoding::Utf8;
}

namespace {

constexpr int kSeparatorLines = 20;

// How many fields each of the first non-empty lines has when split at `separator`.
QList<qsizetype> fieldCounts(const QString &text, QChar separator)
{
    // The first lines are enough; a row cut off by the end of the prefix does not count.
    constexpr qsizetype prefixSize = 256 * 1024;
    const bool cut = text.size() > prefixSize;
    QList<QStringList> rows = parse(cut ? text.left(prefixSize) : text, separator);
    if (cut && !rows.isEmpty())
        rows.removeLast();
    QList<qsizetype> counts;
    for (const QStringList &row : rows) {
        if (!row.isEmpty())
            counts << row.size();
        if (counts.size() == kSeparatorLines)
            break;
    }
    return counts;
}

// The number of fields every line has, or 0 when they differ or there is one field a line.
qsizetype sameFieldCount(const QList<qsizetype> &counts)
{
    if (counts.isEmpty() || counts.first() < 2)
        return 0;
    for (const qsizetype n : counts) {
        if (n != counts.first())
            return 0;
    }
    return counts.first();
}

} // namespace

QChar CsvReader::detectSeparator(const QString &text)
{
    // The separator is the one that gives every one of the first lines the same number of fields,
    // more than one: a table's columns. Counting the characters is not enough, as descriptions
    // hold commas ("Kira, Ocak") in a file separated by ";". Both give columns: the one that gives
    // more; a tie keeps ";", which Turkish spreadsheet programs write.
    const qsizetype bySemicolon = sameFieldCount(fieldCounts(text, u';'));
    const qsizetype byComma = sameFieldCount(fieldCounts(text, u','));
    if (bySemicolon > 0 || byComma > 0)
        return byComma > bySemicolon ? u',' : u';';
    // Ragged lines (short rows, a line break inside a quoted field): the one found more often
    // outside quotes over the first lines.
    int semicolons = 0, commas = 0, lines = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && lines < kSeparatorLines; ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\n')
            ++lines;
    }
    return commas > semicolons ? u',' : u';';
}

QString CsvReader::numberOf(const QString &field, bool decimalComma)
{
    static const QRegularExpression comma(u"^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]+))?$"_s);
    static const QRegularExpression point(u"^([+-]?)([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\\.([0-9]+))?$"_s);
    const QString t = field.trimmed();
    const QRegularExpressionMatch m = (decimalComma ? comma : point).match(t);
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(2);
    whole.remove(decimalComma ? u'.' : u',');
    // A code such as "007" is text: as a number it would lose its zeros.
    if (whole.size() > 1 && whole.startsWith(u'0'))
        return {};
    QString fraction = m.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
    if (m.captured(1) == u"-"_s && text != u"0"_s)
        text.prepend(u'-');
    return text;
}

bool CsvReader::detectDecimalComma(const QList<QStringList> &rows, QChar separator)
{
    // Fields that can only be one or the other: "12,5" or "1.234,56" against "12.5" or "1,234.56".
    static const QRegularExpression onlyComma(
        u"^[+-]?([0-9]+,[0-9]{1,2}|[0-9]+,[0-9]{4,}|[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]+)?)$"_s);
    static const QRegularExpression onlyPoint(
        u"^[+-]?([0-9]+\\.[0-9]{1,2}|[0-9]+\\.[0-9]{4,}|[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?)$"_s);
    int commaVotes = 0, pointVotes = 0;
    for (const QStringList &row : rows) {
        for (const QString &f : row) {
            const QString t = f.trimmed();
            if (onlyComma.match(t).hasMatch())
                ++commaVotes;
            else if (onlyPoint.match(t).hasMatch())
                ++pointVotes;
        }
    }
    if (commaVotes != pointVotes)
        return commaVotes > pointVotes;
    return separator == u';';
}

bool CsvReader::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(notSpreadsheetMessage());
    if (file.size() > kMaxBytes)
        return fail(u"\"%1\" dosyası çok büyük (%2 MB); en fazla %3 MB okunur."_s.arg(
            fileName(), QString::number(file.size() / (1024 * 1024)),
            QString::number(kMaxBytes / (1024 * 1024))));
    QByteArray bytes = file.readAll();
    // A text file holds no NUL byte: this is some other kind of file.
    if (bytes.contains('\0'))
        return fail(notSpreadsheetMessage());
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    m_encoding = detectEncoding(bytes);
    const QString text =
        m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : QStringDecoder("windows-1254")(bytes);
    m_separator = detectSeparator(text);
    const QList<QStringList> rows = parse(text, m_separator);
    m_decimalComma = detectDecimalComma(rows, m_separator);

    m_sheetName = QFileInfo(path).completeBaseName();
    UsedRange present;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const int rowNo = int(r) + 1, colNo = int(c) + 1;
            present = extend(present, rowNo, colNo);
            const QString &value = row[c];
            if (value.isEmpty())
                continue;
            const QString number = numberOf(value, m_decimalComma);
            if (!number.isEmpty()) {
                SheetCell cell = numberCell(number.toDouble());
                cell.decimal = number; // exact, as written
                setCell(rowNo, colNo, std::move(cell));
            } else {
                SheetCell cell;
                cell.type = CellType::Text;
                cell.text = value;
                setCell(rowNo, colNo, std::move(cell));
            }
        }
    }
    setUsedRange({}, present);
    return true;
}

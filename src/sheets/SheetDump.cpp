/*
 * Turns the first worksheet that a SpreadsheetReader opens into a tab-separated text listing, one
 * line per stored cell, after a header line that names the quoted sheet and the span of its
 * values. The helpers escape values and sheet names so that each cell stays on one line and no
 * field holds a raw tab.
 */
#include "sheets/SheetDump.h"

#include "sheets/SpreadsheetReader.h"

using namespace Qt::StringLiterals;

namespace {

// Space is the one separator that prints. Other spaces, line and paragraph separators, controls,
// format, surrogate, private-use and unassigned characters go to the escapes in quotedSheetName.
bool isPrintable(char32_t c)
{
    if (c == U' ')
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

QString escapeValue(QString value)
{
    // Backslashes are doubled first; doubling them later would also double the backslashes of \t,
    // \n and \r.
    value.replace(u'\\', u"\\\\"_s);
    value.replace(u'\t', u"\\t"_s);
    value.replace(u'\n', u"\\n"_s);
    value.replace(u'\r', u"\\r"_s);
    return value;
}

QChar typeLetter(CellType type)
{
    switch (type) {
    case CellType::Number:
        return u'n';
    case CellType::Boolean:
        return u'b';
    case CellType::Date:
        return u'd';
    // Every other type is listed as s.
    default:
        return u's';
    }
}

} // namespace

QString quotedSheetName(const QString &name)
{
    // Double quotes are used only when the name holds a single quote and no double quote, so
    // O'Brien gives "O'Brien". A name with both kinds stays single-quoted, with its single quotes
    // escaped.
    const QChar quote = name.contains(u'\'') && !name.contains(u'"') ? u'"' : u'\'';
    QString out = quote;
    for (const char32_t c : name.toUcs4()) {
        if (c == U'\\' || c == quote.unicode())
            out += u'\\' + QString::fromUcs4(&c, 1);
        else if (c == U'\t')
            out += u"\\t"_s;
        else if (c == U'\n')
            out += u"\\n"_s;
        else if (c == U'\r')
            out += u"\\r"_s;
        else if (isPrintable(c))
            out += QString::fromUcs4(&c, 1);
        else if (c < 0x100)
            out += u"\\x"_s + QString::number(uint(c), 16).rightJustified(2, u'0');
        else if (c < 0x10000)
            out += u"\\u"_s + QString::number(uint(c), 16).rightJustified(4, u'0');
        else
            out += u"\\U"_s + QString::number(uint(c), 16).rightJustified(8, u'0');
    }
    return out + quote;
}

QString dumpSheet(const QString &path, QString *error)
{
    // On failure openFile has already set *error, so only the empty string is left to return.
    const auto reader = SpreadsheetReader::openFile(path, error);
    if (!reader)
        return {};
    const UsedRange span = reader->valueRange();
    QString out = u"# first sheet "_s + quotedSheetName(reader->sheetName());
    if (span.isEmpty())
        out += u"; no cell has a value\n"_s;
    else
        out += u"; cells with a value span rows %1-%2, columns %3-%4\n"_s.arg(span.firstRow)
                   .arg(span.lastRow)
                   .arg(span.firstColumn)
                   .arg(span.lastColumn);
    out += u"# row\tcolumn\ttype (s text, n number, b boolean, d date, e error)\t"
           u"value (tabs and newlines escaped as \\t \\n)\n"_s;
    // Lines follow the iteration order of cells().
    for (const auto &[position, cell] : reader->cells())
        out += u"%1\t%2\t%3\t%4\n"_s.arg(QString::number(position.first), QString::number(position.second),
                                         QString(typeLetter(cell.type)), escapeValue(cell.text));
    return out;
}

/*
 * Reads the first worksheet of an .xlsx package. ZipArchive indexes the zip entries by normalised
 * name and inflates single parts on demand. load() follows relationships from the package to the
 * workbook and on to the first <sheet>, then reads the shared strings and which cell styles show
 * dates, and finally streams the sheet XML cell by cell until </sheetData>. Namespace processing
 * is off and elements and attributes are matched by local name, so files whose writers use
 * different prefixes read alike.
 */
#include "sheets/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <minizip/unzip.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Parts bigger than this are refused rather than inflated: no real first sheet comes near it.
constexpr qint64 kMaxPartSize = qint64(1) << 30;

// The zip of a workbook. Part names are matched without regard to case, as Excel itself does.
class ZipArchive
{
public:
    // Opens the zip and records each entry's position under its normalised name, so that read()
    // can jump straight to a part. Listing stops at the first entry whose information cannot be
    // read. When two names normalise alike, the later entry wins.
    explicit ZipArchive(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
        if (!m_zip)
            return;
        for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            unz64_file_pos position{};
            if (unzGetFilePos64(m_zip, &position) != UNZ_OK)
                break;
            m_entries.insert(normalName(QString::fromUtf8(name)), position);
        }
    }
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // A zip with no entries counts as not open.
    bool isOpen() const { return m_zip != nullptr && !m_entries.isEmpty(); }
    bool contains(const QString &name) const { return m_entries.contains(normalName(name)); }

    // Inflates one part in 64 KiB chunks. Returns nullopt for an unknown name, a part that cannot
    // be opened, a read error, a failed close, or more than kMaxPartSize bytes; reading stops as
    // soon as that limit is passed.
    std::optional<QByteArray> read(const QString &name)
    {
        const auto it = m_entries.constFind(normalName(name));
        if (it == m_entries.constEnd())
            return std::nullopt;
        unz64_file_pos position = *it;
        if (unzGoToFilePos64(m_zip, &position) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            data.append(buffer, got);
            if (data.size() > kMaxPartSize)
                break;
        }
        // Closing checks the CRC: a damaged part is no part.
        const int closed = unzCloseCurrentFile(m_zip);
        if (got < 0 || closed != UNZ_OK || data.size() > kMaxPartSize)
            return std::nullopt;
        return data;
    }

private:
    // Backslashes become slashes, leading slashes are dropped and case is folded, so
    // "\XL\Workbook.xml" and "/xl/workbook.xml" both give "xl/workbook.xml".
    static QString normalName(QString name)
    {
        name.replace(u'\\', u'/');
        while (name.startsWith(u'/'))
            name.remove(0, 1);
        return name.toLower();
    }

    unzFile m_zip = nullptr;
    QHash<QString, unz64_file_pos> m_entries;
};

// "x:sheet" gives "sheet"; a name with no colon is returned as it is.
QStringView localName(QStringView qualified)
{
    const auto colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Prefixes differ between writers ("x:sheet", "sheet"), so elements and attributes go by local name.
// The relationship id is the one prefixed attribute called "id" ("r:id").
QString attribute(const QXmlStreamReader &xml, QStringView name, bool prefixed = false)
{
    for (const auto &a : xml.attributes()) {
        const QStringView qualified = a.qualifiedName();
        // An unprefixed attribute matches only when prefixed is false, so a plain "id" is never
        // taken for "r:id", nor the reverse.
        if (localName(qualified) == name && (qualified.contains(u':') == prefixed))
            return a.value().toString();
    }
    return {};
}

bool isStart(const QXmlStreamReader &xml, QStringView name)
{
    return xml.isStartElement() && localName(xml.qualifiedName()) == name;
}

bool isEnd(const QXmlStreamReader &xml, QStringView name)
{
    return xml.isEndElement() && localName(xml.qualifiedName()) == name;
}

// Resets the reader for a new document. With namespace processing off, qualified names keep their
// prefixes for localName to strip.
void startReading(QXmlStreamReader &xml, const QByteArray &data)
{
    xml.clear();
    xml.setNamespaceProcessing(false);
    xml.addData(data);
}

// Characters XML cannot carry (control characters, a lone surrogate) are written as _xHHHH_, the
// UTF-16 code unit in four hex digits; "_x005F_" is how an underscore that would start such a form
// is written.
QString decodeEscapes(const QString &text)
{
    // Text without "_x" cannot hold an escape, so it is returned unchanged.
    if (!text.contains(u"_x"_s))
        return text;
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape takes seven characters: "_x", four hex digits and "_". So "_x0041_" becomes
        // "A", and anything else is copied one character at a time.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_' &&
            isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5])) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Text of a shared or inline string: the plain <t>, or the runs of rich text one after another. Phonetic
// guides (<rPh>) are reading aids for East Asian text, not part of the value.
QString readStringItem(QXmlStreamReader &xml, QStringView element)
{
    // Consumes the reader up to the end tag of element, so the caller's loop resumes after the
    // item. The <t> texts are joined in document order.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEnd(xml, element))
            break;
        if (isStart(xml, u"rPh"))
            xml.skipCurrentElement();
        else if (isStart(xml, u"t"))
            text += decodeEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return text;
}

// A1 reference → (row, column); either is 0 when missing.
std::pair<int, int> parseReference(QStringView ref)
{
    // Letters are read as base-26 digits with A = 1, so "AB12" gives column 1 * 26 + 2 = 28 and
    // row 12. A non-Latin letter, or a column that grows past 16384, yields (0, 0); one '$' before
    // the row is skipped.
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z' || column > 16384)
            return {0, 0};
        column = column * 26 + (c - u'A' + 1);
    }
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    bool ok = true;
    const int row = i < ref.size() ? ref.mid(i).toInt(&ok) : 0;
    return {ok ? row : 0, column};
}

UsedRange parseDimension(const QString &ref)
{
    // Dollar signs are dropped first. A single reference such as "A1" gives a one-cell range, and
    // an unparsable or reversed end gives the empty range.
    const QString clean = QString(ref).remove(u'$');
    const QStringList parts = clean.split(u':');
    const auto [r1, c1] = parseReference(parts.value(0));
    const auto [r2, c2] = parts.size() > 1 ? parseReference(parts.value(1)) : std::pair{r1, c1};
    if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1)
        return {};
    return {r1, r2, c1, c2};
}

// Per cell style (the "s" attribute): does it show a date?
QList<bool> readDateStyles(const QByteArray &data)
{
    // Collects custom format codes from <numFmt> and, in order, the format id of each <xf> inside
    // <cellXfs>. Each xf is then mapped to whether it shows a date, and a cell's "s" attribute
    // indexes the resulting list.
    QHash<int, QString> codes;
    QList<int> formatIds;
    QXmlStreamReader xml;
    startReading(xml, data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isStart(xml, u"numFmt"))
            codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
        else if (isStart(xml, u"cellXfs"))
            inCellXfs = true;
        else if (isEnd(xml, u"cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && isStart(xml, u"xf"))
            formatIds << attribute(xml, u"numFmtId").toInt();
    }
    QList<bool> result;
    for (int id : formatIds)
        result << (codes.contains(id) ? SpreadsheetReader::isDateFormatCode(codes.value(id))
                                      : SpreadsheetReader::isBuiltinDateFormat(id));
    return result;
}

QStringList readSharedStrings(const QByteArray &data)
{
    // The n-th <si> becomes index n, which is what cells of type "s" refer to.
    QStringList strings;
    QXmlStreamReader xml;
    startReading(xml, data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (isStart(xml, u"si"))
            strings << readStringItem(xml, u"si");
    }
    return strings;
}

QString folderOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl"; a part at the root has an empty folder.
    const auto slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target is relative to the folder of the part that names it, or absolute from the root
// of the package ("/xl/worksheets/sheet.xml").
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // Percent escapes are undone and the path is normalised. From folder "xl",
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "../docProps/x.xml" gives
    // "docProps/x.xml", and "/xl/a.xml" gives "xl/a.xml".
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/') && !sourceFolder.isEmpty())
        path = sourceFolder + u'/' + path;
    path = QDir::cleanPath(path);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}

QString relsPartFor(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the root gets
    // "_rels/<name>.rels".
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s + name + u".rels"_s;
}

struct Relationships
{
    // Relationship Id → target resolved against the source part's folder.
    QHash<QString, QString> targetById;
    QHash<QString, QString> targetByTypeEnd; // last segment of the type URI → first target of that type
};

Relationships readRelationships(const std::optional<QByteArray> &data, const QString &sourceFolder)
{
    // A missing rels part gives empty maps. External targets are skipped, and for a repeated type
    // only the first target is kept.
    Relationships rels;
    if (!data)
        return rels;
    QXmlStreamReader xml;
    startReading(xml, *data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isStart(xml, u"Relationship"))
            continue;
        if (attribute(xml, u"TargetMode").compare(u"External"_s, Qt::CaseInsensitive) == 0)
            continue;
        const QString target = resolveTarget(sourceFolder, attribute(xml, u"Target"));
        rels.targetById.insert(attribute(xml, u"Id"), target);
        const QString type = attribute(xml, u"Type");
        // A type URI ending in "/officeDocument" is keyed as "officeDocument".
        const QString typeEnd = type.mid(type.lastIndexOf(u'/') + 1);
        if (!rels.targetByTypeEnd.contains(typeEnd))
            rels.targetByTypeEnd.insert(typeEnd, target);
    }
    return rels;
}

bool isIntegerText(const QString &text)
{
    // At most 18 digits, so the value always fits in a qlonglong.
    static const QRegularExpression integer(u"^-?[0-9]{1,18}$"_s);
    return integer.match(text).hasMatch();
}

} // namespace

bool XlsxReader::load(const QString &path)
{
    // Follows the package's relationships to the first sheet, reads its cells in document order,
    // and sets the used range from <dimension> and the cells actually stored.
    ZipArchive zip(path);
    if (!zip.isOpen())
        return fail(notSpreadsheetMessage());

    // Package → workbook → first sheet, each step through the relationships of the part before it.
    QString workbookPart =
        readRelationships(zip.read(u"_rels/.rels"_s), QString()).targetByTypeEnd.value(u"officeDocument"_s);
    // Falls back to the usual workbook location when the package names none, or names a part that
    // is absent.
    if (workbookPart.isEmpty() || !zip.contains(workbookPart))
        workbookPart = u"xl/workbook.xml"_s;
    const auto workbook = zip.read(workbookPart);
    if (!workbook)
        return fail(notSpreadsheetMessage());

    QString sheetRelId;
    bool date1904 = false;
    bool haveSheet = false;
    {
        QXmlStreamReader xml;
        startReading(xml, *workbook);
        // The scan stops at the first <sheet>, so only a <workbookPr> that comes before it sets
        // the date system.
        while (!xml.atEnd()) {
            xml.readNext();
            if (isStart(xml, u"workbookPr")) {
                const QString flag = attribute(xml, u"date1904");
                date1904 = flag == u"1" || flag.compare(u"true"_s, Qt::CaseInsensitive) == 0;
            } else if (isStart(xml, u"sheet")) {
                m_sheetName = attribute(xml, u"name");
                sheetRelId = attribute(xml, u"id", true);
                haveSheet = true;
                break;
            }
        }
        // A parse error fails the load only when no sheet was reached before it.
        if (!haveSheet && xml.hasError())
            return fail(notSpreadsheetMessage());
    }
    if (!haveSheet)
        return fail(u"\"%1\" dosyasında çalışma sayfası yok."_s.arg(fileName()));

    const QString workbookFolder = folderOf(workbookPart);
    const Relationships rels = readRelationships(zip.read(relsPartFor(workbookPart)), workbookFolder);
    // The sheet's r:id picks its part from the workbook's relationships.
    const QString sheetPart = rels.targetById.value(sheetRelId);
    const auto sheet = sheetPart.isEmpty() ? std::nullopt : zip.read(sheetPart);
    if (!sheet)
        return fail(notSpreadsheetMessage());

    QStringList shared;
    // Shared strings and styles are optional. Without a relationship, the usual file beside the
    // workbook is tried, and an unreadable part leaves the list empty.
    const QString sharedPart =
        rels.targetByTypeEnd.value(u"sharedStrings"_s, resolveTarget(workbookFolder, u"sharedStrings.xml"_s));
    if (const auto data = zip.read(sharedPart))
        shared = readSharedStrings(*data);
    QList<bool> dateStyles;
    const QString stylesPart =
        rels.targetByTypeEnd.value(u"styles"_s, resolveTarget(workbookFolder, u"styles.xml"_s));
    if (const auto data = zip.read(stylesPart))
        dateStyles = readDateStyles(*data);

    QXmlStreamReader xml;
    startReading(xml, *sheet);
    UsedRange stated;
    UsedRange present;
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isStart(xml, u"dimension")) {
            stated = parseDimension(attribute(xml, u"ref"));
        } else if (isStart(xml, u"row")) {
            // Rows and cells may leave out their "r": they then follow the one before.
            const int r = attribute(xml, u"r").toInt();
            // A <row r="4"> followed by an unnumbered <row> gives row 5. Each row resets column to
            // 0, so an unnumbered first cell becomes column 1.
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (isStart(xml, u"c")) {
            // A cell's own reference overrides the counters; without one it takes the next column.
            // Row is raised to 1 for cells that come before any <row>.
            const auto [refRow, refColumn] = parseReference(attribute(xml, u"r"));
            if (refRow > 0)
                row = refRow;
            column = refColumn > 0 ? refColumn : column + 1;
            if (row < 1)
                row = 1;
            const QString type = attribute(xml, u"t");
            // A missing or unparsable "s" gives style 0.
            const int style = attribute(xml, u"s").toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // Reads the cell's children up to </c>; the last <v> wins. Other elements are skipped
            // whole, so their nested tags cannot end the loop early.
            while (!xml.atEnd()) {
                xml.readNext();
                if (isEnd(xml, u"c"))
                    break;
                if (isStart(xml, u"v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (isStart(xml, u"is")) {
                    inlineText = readStringItem(xml, u"is");
                    hasInline = true;
                } else if (xml.isStartElement()) {
                    xml.skipCurrentElement(); // formula text and extensions: the cached <v> is the value
                }
            }
            // Every <c> widens present, whether or not it ends up with a value.
            present = extend(present, row, column);

            SheetCell cell;
            // A shared-string index outside the table leaves the cell empty.
            if (type == u"s") {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (ok && index >= 0 && index < shared.size()) {
                    cell.type = CellType::Text;
                    cell.text = shared.at(index);
                }
            } else if (type == u"inlineStr") {
                cell.type = CellType::Text;
                cell.text = hasInline ? inlineText : decodeEscapes(value);
            } else if (type == u"str") {
                cell.type = CellType::Text;
                cell.text = decodeEscapes(value);
            } else if (type == u"b") {
                const bool on =
                    value.trimmed() == u"1" || value.trimmed().compare(u"true"_s, Qt::CaseInsensitive) == 0;
                cell.type = CellType::Boolean;
                cell.number = on ? 1 : 0;
                cell.text = on ? u"TRUE"_s : u"FALSE"_s;
            } else if (type == u"e") {
                if (!value.isEmpty()) {
                    cell.type = CellType::Error;
                    cell.text = value;
                }
            } else if (type == u"d") {
                // Type "d" holds ISO text: a date-time is tried first, then a bare date. Other
                // text is kept as a Text cell.
                QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
                if (!moment.isValid())
                    moment = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
                if (moment.isValid()) {
                    // The date goes through a serial and back, so the cell's number and text
                    // follow the workbook's date system.
                    cell = dateCell(dateTimeToSerial(moment, date1904), date1904);
                } else if (!value.isEmpty()) {
                    cell.type = CellType::Text;
                    cell.text = value;
                }
            } else if (!value.trimmed().isEmpty()) {
                // Untyped or other cells with a value: a number whose style shows a date becomes a
                // date, any other number a Number, and unparsable text stays Text.
                const QString raw = value.trimmed();
                bool ok = false;
                const double number = raw.toDouble(&ok);
                if (!ok) {
                    cell.type = CellType::Text; // keep what the file says rather than lose it
                    cell.text = value;
                } else if (style >= 0 && style < dateStyles.size() && dateStyles.at(style)) {
                    cell = dateCell(number, date1904);
                } else {
                    cell = numberCell(number);
                    // For integers of up to 18 digits the text comes from the integer itself, not
                    // the double, so 12345678901234567 keeps its digits instead of showing the
                    // double's 12345678901234568.
                    if (isIntegerText(raw))
                        cell.text = QString::number(raw.toLongLong());
                }
            }
            setCell(row, column, std::move(cell));
        } else if (isEnd(xml, u"sheetData")) {
            // Nothing after sheetData is needed, so reading stops there.
            break;
        }
    }
    // A malformed sheet fails the whole load, even when cells were already read.
    if (xml.hasError())
        return fail(notSpreadsheetMessage());
    setUsedRange(stated, present);
    return true;
}

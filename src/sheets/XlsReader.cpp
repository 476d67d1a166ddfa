/*
 * Reads the first worksheet of a binary .xls workbook in two passes over the file's bytes.
 * CompoundFile parses the container just far enough to pull out the Workbook (or Book) stream,
 * along with the file offset of each of its bytes. scanRecords walks that stream's records to find
 * the first worksheet, its stated extent, encryption, booleans, errors, cached formula results and
 * the positions of records nested inside sheets. load() uses those positions to patch a temporary
 * copy for FreeXL, reads every cell through FreeXL, and lets the scanned values override FreeXL's
 * before the used range is set.
 */
#include "sheets/XlsReader.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>
#include <cmath>
#include <freexl.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// There is no bounds check here, so the caller must keep at + 2 within data.
quint16 u16(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// A FAT entry equal to this value ends a chain. Ids from kLastRegularSector up are markers rather
// than sectors, which is why the DIFAT walk stops at them.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastRegularSector = 0xFFFFFFFA;

// One stream of a compound file, with where each of its bytes lies in the file, so that records can be
// patched in a copy of the file.
struct Stream
{
    // The stream's bytes in order, gathered from whole blocks and then cut to the entry's size.
    QByteArray data;
    // The file offset where each block of data starts, in the same order as the blocks.
    QList<qint64> blockOffsets;
    qint64 blockSize = 512;
    // Maps a position in data to its byte in the file. With 512-byte blocks, position 1300 is
    // block 2 at remainder 276, so the result is blockOffsets[2] + 276.
    qint64 fileOffset(qint64 position) const
    {
        return blockOffsets.value(position / blockSize) + position % blockSize;
    }
};

// Just enough of the compound file format (the container of .xls) to find one stream.
class CompoundFile
{
public:
    // Keeps a copy of the whole file, rebuilds the FAT from the sector ids in the header and the
    // DIFAT chain, reads the directory entries and the optional mini FAT, and loads the root
    // entry's chain. Returns false when the header, a FAT or DIFAT sector, the directory or the
    // root entry's type is unusable. The root chain may still fail to load while parse() returns
    // true; stream() handles that case.
    bool parse(const QByteArray &file)
    {
        m_file = file;
        // Below 512 bytes there is no full header, and the file must also start with the format's
        // eight fixed bytes.
        if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            return false;
        // The sector shift gives the sector size as a power of two. Only 9 (512-byte sectors) and
        // 12 (4096-byte sectors) are accepted.
        const int shift = u16(file, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = qint64(1) << shift;
        m_miniSectorSize = qint64(1) << u16(file, 0x20);
        m_miniCutoff = u32(file, 0x38);
        const quint32 fatCount = u32(file, 0x2C);

        // The header itself holds up to 109 FAT sector ids from offset 0x4C; only as many as
        // fatCount are taken.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << u32(file, 0x4C + 4 * i);
        const qint64 idsPerSector = m_sectorSize / 4;
        // Further FAT sector ids come from the DIFAT chain. Each DIFAT sector holds idsPerSector -
        // 1 ids and, in its last slot, the id of the next DIFAT sector; with 512-byte sectors that
        // is 127 ids plus the link.
        quint32 difat = u32(file, 0x44);
        for (int guard = 0; difat < kLastRegularSector && quint32(fatSectors.size()) < fatCount; ++guard) {
            // The guard caps the walk at the number of sectors in the file, so a DIFAT chain that
            // loops back on itself fails instead of running forever.
            if (guard > sectorCount() || !validSector(difat))
                return false;
            const qint64 at = sectorOffset(difat);
            for (qint64 i = 0; i < idsPerSector - 1 && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors << u32(file, at + 4 * i);
            difat = u32(file, at + 4 * (idsPerSector - 1));
        }
        // Concatenates the FAT: each FAT sector contributes idsPerSector ids, and entry n gives
        // the sector that follows sector n.
        for (quint32 sector : fatSectors) {
            if (!validSector(sector))
                return false;
            const qint64 at = sectorOffset(sector);
            for (qint64 i = 0; i < idsPerSector; ++i)
                m_fat << u32(file, at + 4 * i);
        }

        // The directory's length is not stored, so its whole chain is read (size -1).
        const auto directory = readChain(u32(file, 0x30), m_fat, -1);
        if (!directory)
            return false;
        // Each directory entry is 128 bytes: a UTF-16 name with its byte length at 64, the entry
        // type at 66, and the start sector and size at 116 and 120.
        for (qint64 at = 0; at + 128 <= directory->data.size(); at += 128) {
            Entry entry;
            // The stored length counts the terminating null, so 2 is subtracted, and qBound keeps
            // a corrupt length inside the name field. For "Workbook" the stored 18 gives 16 bytes,
            // which is 8 characters.
            const int nameBytes = qBound(0, int(u16(directory->data, at + 64)) - 2, 62);
            entry.name = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(directory->data.constData() + at), nameBytes / 2);
            entry.type = quint8(directory->data.at(at + 66));
            entry.start = u32(directory->data, at + 116);
            entry.size = u32(directory->data, at + 120);
            m_entries << entry;
        }
        // The first entry must be the root (type 5), or parsing fails.
        if (m_entries.isEmpty() || m_entries.first().type != 5)
            return false;
        if (const auto miniFat = readChain(u32(file, 0x3C), m_fat, -1))
            for (qint64 at = 0; at + 4 <= miniFat->data.size(); at += 4)
                m_miniFat << u32(miniFat->data, at);
        // The root entry's chain holds the mini sectors of small streams, and its size is the root
        // entry's size.
        m_root = readChain(m_entries.first().start, m_fat, m_entries.first().size);
        return true;
    }

    // Returns the first stream entry (type 2) whose name matches any of names, ignoring case.
    // Streams of at least m_miniCutoff bytes are read through the FAT. Smaller ones are read
    // through the mini FAT from inside the root's data, which fails if the root could not be read.
    std::optional<Stream> stream(const QStringList &names) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.type != 2 || !names.contains(entry.name, Qt::CaseInsensitive))
                continue;
            if (entry.size >= m_miniCutoff)
                return readChain(entry.start, m_fat, entry.size);
            if (!m_root)
                return std::nullopt;
            return readMiniChain(entry.start, entry.size);
        }
        return std::nullopt;
    }

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint32 size = 0;
    };

    qint64 sectorCount() const { return m_file.size() / m_sectorSize; }
    // The whole sector must lie in the file: sector n ends at (n + 1) * size + size, that is (n +
    // 2) * size.
    bool validSector(quint32 sector) const { return (qint64(sector) + 2) * m_sectorSize <= m_file.size(); }
    // Sectors are counted after one sector-sized header, so with 512-byte sectors sector 0 starts
    // at 512 and sector 3 at 2048.
    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }

    // size < 0: the whole chain.
    std::optional<Stream> readChain(quint32 start, const QList<quint32> &fat, qint64 size) const
    {
        // Follows fat from start, appending each sector. A sector id beyond the FAT ends the chain
        // just as kEndOfChain does. With a size, reading stops once enough bytes are gathered and
        // the result is cut to size; fewer bytes than size is a failure.
        Stream stream;
        stream.blockSize = m_sectorSize;
        for (quint32 sector = start; sector != kEndOfChain; sector = fat.value(sector, kEndOfChain)) {
            // More blocks than the file has sectors can only come from a cycle, so the read fails
            // there.
            if (!validSector(sector) || stream.blockOffsets.size() > sectorCount())
                return std::nullopt;
            stream.blockOffsets << sectorOffset(sector);
            stream.data += m_file.mid(sectorOffset(sector), m_sectorSize);
            if (size >= 0 && stream.data.size() >= size)
                break;
        }
        if (size >= 0) {
            if (stream.data.size() < size)
                return std::nullopt;
            stream.data.truncate(size);
        }
        return stream;
    }

    std::optional<Stream> readMiniChain(quint32 start, qint64 size) const
    {
        // Works like readChain, but over the mini FAT with mini sectors addressed inside the
        // root's data. Each block's file offset goes through m_root->fileOffset, because
        // consecutive mini sectors may lie in different regular sectors. This relies on m_root
        // being set, which stream() checks before calling.
        Stream stream;
        stream.blockSize = m_miniSectorSize;
        for (quint32 sector = start; sector != kEndOfChain && stream.data.size() < size;
             sector = m_miniFat.value(sector, kEndOfChain)) {
            const qint64 at = qint64(sector) * m_miniSectorSize;
            // A mini sector past the end of the mini stream, or more blocks than the mini FAT has
            // entries (a cycle), fails the read.
            if (at + m_miniSectorSize > m_root->data.size() || stream.blockOffsets.size() > m_miniFat.size())
                return std::nullopt;
            stream.blockOffsets << m_root->fileOffset(at);
            stream.data += m_root->data.mid(at, m_miniSectorSize);
        }
        if (stream.data.size() < size)
            return std::nullopt;
        stream.data.truncate(size);
        return stream;
    }

    QByteArray m_file;
    // These defaults are replaced by parse() from the header; the cutoff is used as read, without
    // further checks.
    qint64 m_sectorSize = 512;
    qint64 m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QList<Entry> m_entries;
    // Empty when the root chain could not be read, which makes every stream below the cutoff
    // unavailable.
    std::optional<Stream> m_root;
};

// What the records of the workbook stream tell beyond FreeXL.
struct RecordScan
{
    // Set by a FILEPASS record seen anywhere outside the first worksheet's substream.
    bool encrypted = false;
    int firstWorksheet = 0; // index among the sheets of the workbook
    // The first worksheet's DIMENSION, with rows and columns counted from 1. It stays empty when
    // the record states no cells.
    UsedRange stated;
    // Booleans, errors and the last results of formulas, which FreeXL leaves out.
    std::map<std::pair<int, int>, SheetCell> booleansAndErrors;
    QList<qint64> embeddedRecords; // positions of the records of substreams nested in a sheet (charts)
};

QString errorCodeText(quint8 code)
{
    // Maps the error byte of BOOLERR and FORMULA records to the text Excel shows. Any byte not
    // listed becomes "#GETTING_DATA".
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    case 0x2A:
        return u"#N/A"_s;
    default:
        return u"#GETTING_DATA"_s;
    }
}

// The text of a STRING record (a formula's text result) and the CONTINUE records after it.
QString formulaString(const QByteArray &data, qint64 body, qint64 length, bool biff8, quint16 codePage)
{
    // Both layouts start with a 16-bit character count, so a body shorter than 2 bytes gives empty
    // text.
    if (length < 2)
        return {};
    const int count = u16(data, body);
    // Before BIFF8 the string is plain bytes in the workbook's code page, cut to whatever the
    // record holds.
    if (!biff8) {
        const QByteArray bytes = data.mid(body + 2, qMin<qint64>(count, length - 2));
        // Code page 1200 is read as Latin-1, and 0 and 32769 are decoded as windows-1252. A code
        // page the decoder does not know also falls back to Latin-1.
        if (codePage == 1200)
            return QString::fromLatin1(bytes);
        QStringDecoder decoder(
            ("windows-" + QByteArray::number(codePage == 0 || codePage == 32769 ? 1252 : codePage))
                .constData());
        return decoder.isValid() ? decoder(bytes) : QString::fromLatin1(bytes);
    }
    QString text;
    qint64 at = body + 2;
    qint64 end = body + length;
    if (at >= end)
        return {};
    // Bit 0 of the option byte selects 16-bit characters. Bits 3 and 2 announce count fields of 2
    // and 4 bytes that sit before the characters and are skipped.
    bool wide = (quint8(data.at(at)) & 0x01) != 0;
    const quint8 flags = quint8(data.at(at));
    ++at;
    // Rich-text runs and phonetic data only add bytes after the characters.
    if (flags & 0x08)
        at += 2;
    if (flags & 0x04)
        at += 4;
    // Characters are read until count is reached. A record that ends early and has no usable
    // CONTINUE leaves the text shorter.
    while (text.size() < count) {
        if (at >= end) {
            // The characters go on in a CONTINUE record, which starts with its own width flag.
            if (end + 4 > data.size() || u16(data, end) != 0x003C)
                break;
            const qint64 nextLength = u16(data, end + 2);
            at = end + 4;
            end = at + nextLength;
            if (end > data.size() || at >= end)
                break;
            // Only bit 0 of each continuation's flag byte is used, so a string can switch between
            // one- and two-byte characters at every CONTINUE.
            wide = (quint8(data.at(at)) & 0x01) != 0;
            ++at;
            continue;
        }
        if (wide) {
            if (at + 2 > end)
                break;
            text += QChar(u16(data, at));
            at += 2;
        } else {
            text += QChar::fromLatin1(data.at(at));
            ++at;
        }
    }
    return text;
}

RecordScan scanRecords(const QByteArray &data)
{
    // Walks every record of the stream once. Records at depth at most 1 give the code page, the
    // date system, the cell formats and the sheet list. The first worksheet's substream, found
    // through its BOUNDSHEET offset, gives its dimension and the values FreeXL misses. A record
    // whose stated length runs past the end stops the walk.
    constexpr quint16 kBof = 0x0809, kBof4 = 0x0409, kBof3 = 0x0209, kBof2 = 0x0009, kEof = 0x000A;
    constexpr quint16 kFilePass = 0x002F, kBoundSheet = 0x0085, kDimension = 0x0200, kBoolErr = 0x0205;
    constexpr quint16 kFormula = 0x0006, kString = 0x0207, kCodePage = 0x0042;
    constexpr quint16 kFormat = 0x041E, kXf = 0x00E0, kDateMode = 0x0022;
    RecordScan scan;
    bool biff8 = true;
    quint16 codePage = 1252;
    bool date1904 = false;
    // What each cell format (XF, by position) shows: does its number format show a date?
    QHash<int, QString> formatCodes;
    QList<int> xfFormats;
    // An XF whose format id has its own FORMAT record uses that format code; any other id is
    // checked against the built-in date formats. An XF index beyond the list counts as format 0.
    auto showsDate = [&](int xf) {
        const int id = xfFormats.value(xf, 0);
        return formatCodes.contains(id) ? SpreadsheetReader::isDateFormatCode(formatCodes.value(id))
                                        : SpreadsheetReader::isBuiltinDateFormat(id);
    };
    // The cell of the formula whose text result the next STRING record holds.
    std::optional<std::pair<int, int>> pendingString;
    // The stream offset of the first worksheet's BOF, taken from its BOUNDSHEET. It is -1 until
    // found, which no record position matches.
    qint64 firstSheetAt = -1;
    bool sheetFound = false;
    int sheetIndex = 0;
    // BOF/EOF nesting: 1 inside the globals or a sheet, and 2 or more inside a substream embedded
    // in a sheet.
    int depth = 0;
    bool inFirstSheet = false;
    for (qint64 at = 0; at + 4 <= data.size();) {
        const quint16 type = u16(data, at);
        const qint64 length = u16(data, at + 2);
        const qint64 body = at + 4;
        // Because a record running past the end stops the walk, the reads below can rely on body +
        // length lying within data.
        if (body + length > data.size())
            break;
        if (type == kBof || type == kBof4 || type == kBof3 || type == kBof2) {
            ++depth;
            // A top-level BOF starts the first worksheet only when it lies exactly where
            // BOUNDSHEET pointed.
            if (depth == 1)
                inFirstSheet = at == firstSheetAt;
            // The stream's first BOF decides the string layout: only type 0x0809 with version
            // 0x0600 counts as BIFF8.
            if (at == 0 && length >= 2)
                biff8 = type == kBof && u16(data, body) == 0x0600;
        }
        if (type == kCodePage && length >= 2 && depth <= 1)
            codePage = u16(data, body);
        if (type == kDateMode && length >= 2 && depth <= 1)
            date1904 = u16(data, body) == 1;
        // XF records are numbered by their order, so appending keeps each list index equal to the
        // XF number. The format id is the record's second 16-bit field.
        if (type == kXf && length >= 4 && depth <= 1)
            xfFormats << u16(data, body + 2);
        if (type == kFormat && length >= 3 && depth <= 1) {
            if (biff8) {
                // BIFF8 FORMAT layout: the format id, a 16-bit character count, a flag byte whose
                // bit 0 means two-byte characters, then the characters. Reading stops at the
                // record's end.
                const int count = u16(data, body + 2);
                if (length >= 5) {
                    const bool wide = (quint8(data.at(body + 4)) & 0x01) != 0;
                    QString code;
                    for (int i = 0; i < count; ++i) {
                        const qint64 c = body + 5 + (wide ? 2 * i : i);
                        if (c + (wide ? 2 : 1) > body + length)
                            break;
                        code += wide ? QChar(u16(data, c)) : QChar::fromLatin1(data.at(c));
                    }
                    formatCodes.insert(u16(data, body), code);
                }
            } else {
                // Older FORMAT records have a one-byte length and one-byte characters.
                const int count = quint8(data.at(body + 2));
                formatCodes.insert(u16(data, body),
                                   QString::fromLatin1(data.mid(body + 3, qMin<qint64>(count, length - 3))));
            }
        }
        // Records at depth 2 or more are only collected for patching; the else-if chain keeps them
        // out of encryption, sheet-list and cell handling.
        if (depth >= 2)
            scan.embeddedRecords << at;
        else if (type == kFilePass && !inFirstSheet)
            scan.encrypted = true;
        else if (type == kBoundSheet && length >= 6 && !sheetFound) {
            // Worksheets(1) is the first worksheet: chart and macro sheets before it do not count for it.
            if (quint8(data.at(body + 5)) == 0) {
                // Bytes 0–3 are the absolute stream offset of the sheet's BOF, and byte 5 is the
                // sheet type, 0 being a worksheet.
                firstSheetAt = u32(data, body);
                scan.firstWorksheet = sheetIndex;
                sheetFound = true;
            }
            // Every BOUNDSHEET up to and including the first worksheet is counted, so
            // firstWorksheet is that sheet's position in the whole sheet list.
            ++sheetIndex;
        } else if (inFirstSheet && type == kDimension && (length == 14 || length == 10)) {
            // DIMENSION has 32-bit rows in the 14-byte form and 16-bit rows in the 10-byte form.
            // Its ends are one past the last, so a zero-based first row 0 with end 5 becomes rows
            // 1 to 5.
            const bool wide = length == 14;
            const qint64 firstRow = wide ? u32(data, body) : u16(data, body);
            const qint64 endRow = wide ? u32(data, body + 4) : u16(data, body + 2);
            const int firstColumn = u16(data, body + (wide ? 8 : 4));
            const int endColumn = u16(data, body + (wide ? 10 : 6));
            // An end that is not beyond the start means no cells, and stated stays empty.
            if (endRow > firstRow && endColumn > firstColumn)
                scan.stated = {int(firstRow + 1), int(endRow), firstColumn + 1, endColumn};
        } else if (inFirstSheet && type == kBoolErr && length >= 8) {
            SheetCell cell;
            // BOOLERR layout: row, column and XF, then the value byte and a flag byte that is 0
            // for a boolean and otherwise marks an error code.
            const quint8 value = quint8(data.at(body + 6));
            if (data.at(body + 7) == 0) {
                cell.type = CellType::Boolean;
                cell.number = value ? 1 : 0;
                cell.text = value ? u"TRUE"_s : u"FALSE"_s;
            } else {
                cell.type = CellType::Error;
                cell.text = errorCodeText(value);
            }
            // Positions count from 1, as in the rest of the reader. A later record for the same
            // cell replaces an earlier one.
            scan.booleansAndErrors[{u16(data, body) + 1, u16(data, body + 2) + 1}] = cell;
        } else if (inFirstSheet && type == kFormula && length >= 14) {
            // The last result the writing program computed, as Excel shows it without computing:
            // a number, or a marker (0xFFFF in the top bytes) for text, a truth value or an error.
            const std::pair<int, int> position{u16(data, body) + 1, u16(data, body + 2) + 1};
            SheetCell cell;
            // A non-finite double leaves the cell empty. A finite one becomes a date when the
            // cell's XF, at offset 4, shows a date.
            if (u16(data, body + 12) != 0xFFFF) {
                const double value = qFromLittleEndian<double>(data.constData() + body + 6);
                if (std::isfinite(value))
                    cell = showsDate(u16(data, body + 4)) ? SpreadsheetReader::dateCell(value, date1904)
                                                          : SpreadsheetReader::numberCell(value);
            } else {
                const quint8 kind = quint8(data.at(body + 6));
                const quint8 value = quint8(data.at(body + 8));
                if (kind == 0) {
                    pendingString = position; // the text follows in a STRING record
                } else if (kind == 1) {
                    cell.type = CellType::Boolean;
                    cell.number = value ? 1 : 0;
                    cell.text = value ? u"TRUE"_s : u"FALSE"_s;
                } else if (kind == 2) {
                    cell.type = CellType::Error;
                    cell.text = errorCodeText(value);
                }
                // kind 3: an empty text, no value.
            }
            // Even an empty result is stored, so in load() a formula with an empty result
            // overrides whatever FreeXL gave for that cell.
            scan.booleansAndErrors[position] = cell;
        } else if (inFirstSheet && type == kString && pendingString) {
            SheetCell cell;
            cell.type = CellType::Text;
            cell.text = formulaString(data, body, length, biff8, codePage);
            scan.booleansAndErrors[*pendingString] = cell;
            pendingString.reset();
        }
        if (type == kEof) {
            // Each EOF closes one level, and depth never drops below 0. Returning to the top level
            // also leaves the first worksheet.
            depth = std::max(0, depth - 1);
            if (depth == 0)
                inFirstSheet = false;
        }
        at = body + length;
    }
    return scan;
}

struct FreeXlCloser
{
    // Lets the unique_ptr close the FreeXL handle on every return path of load().
    void operator()(const void *handle) const { freexl_close(handle); }
};
using FreeXlHandle = std::unique_ptr<const void, FreeXlCloser>;

} // namespace

bool XlsReader::load(const QString &path)
{
    // Reads the whole file into memory and checks that it is a compound file with a workbook
    // stream, then scans the records and refuses encrypted workbooks. It opens the file, or a
    // patched copy, with FreeXL and selects the worksheet the scan found. Each cell FreeXL reports
    // is converted, and scanned booleans, errors and formula results take precedence.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(notSpreadsheetMessage());
    const QByteArray bytes = file.readAll();
    file.close();

    CompoundFile compound;
    if (!compound.parse(bytes))
        return fail(notSpreadsheetMessage());
    const auto workbook = compound.stream({u"Workbook"_s, u"Book"_s});
    if (!workbook)
        return fail(notSpreadsheetMessage());
    // The scan runs before FreeXL, because its results decide whether to refuse the file, whether
    // to patch it and which sheet to select.
    const RecordScan scan = scanRecords(workbook->data);
    if (scan.encrypted)
        return fail(
            u"\"%1\" dosyası parola ile korunuyor; parolasız kaydedip yeniden deneyin."_s.arg(fileName()));

    // A chart placed on any sheet makes FreeXL turn the whole workbook down. Such charts hold no cell of
    // ours, so FreeXL reads a copy in which their records carry a type it skips.
    QTemporaryFile patched;
    QString readPath = path;
    if (!scan.embeddedRecords.isEmpty()) {
        // Overwrites the two type bytes of each nested record, mapping stream positions to file
        // offsets through fileOffset, because a stream's blocks need not be contiguous in the
        // file.
        QByteArray copy = bytes;
        constexpr char kSkippedType[2] = {char(0xEF), 0};
        for (qint64 at : scan.embeddedRecords)
            for (int i = 0; i < 2; ++i)
                copy[workbook->fileOffset(at + i)] = kSkippedType[i];
        if (!patched.open() || patched.write(copy) != copy.size() || !patched.flush())
            return fail(u"\"%1\" dosyası okunamadı: geçici dosya yazılamadı."_s.arg(fileName()));
        // The copy lives as long as patched. Because handle is declared later, it is destroyed
        // first, so FreeXL closes the file before the copy is removed.
        readPath = patched.fileName();
    }

    const void *raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(readPath).constData(), &raw);
    // The handle is wrapped at once, so every later return closes it.
    FreeXlHandle handle(raw);
    if (opened != FREEXL_OK || !handle)
        return fail(notSpreadsheetMessage());

    unsigned int sheetCount = 0;
    // firstWorksheet counts from 0 among all sheets, so a value not below FreeXL's sheet count
    // cannot be selected.
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0 ||
        unsigned(scan.firstWorksheet) >= sheetCount)
        return fail(u"\"%1\" dosyasında çalışma sayfası yok."_s.arg(fileName()));
    // The 1900 system stays in force when the date mode cannot be read.
    unsigned int dateMode = FREEXL_BIFF_DATEMODE_1900;
    freexl_get_info(handle.get(), FREEXL_BIFF_DATEMODE, &dateMode);
    const bool date1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;

    const unsigned short sheet = static_cast<unsigned short>(scan.firstWorksheet);
    const char *name = nullptr;
    if (freexl_get_worksheet_name(handle.get(), sheet, &name) == FREEXL_OK && name)
        m_sheetName = QString::fromUtf8(name);
    if (freexl_select_active_worksheet(handle.get(), sheet) != FREEXL_OK)
        return fail(notSpreadsheetMessage());
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        return fail(notSpreadsheetMessage());

    // Time-only cells are placed on the day whose serial is 0 in each system, so the serial of a
    // time has no whole-day part.
    const QDate timeOnlyDay = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 31);
    // FreeXL's rows and columns are zero-based, so every position passed to setCell adds 1.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value{};
            // A cell FreeXL cannot read is skipped here; a scanned value for it is still added by
            // the loop after this one.
            if (freexl_get_cell_value(handle.get(), r, c, &value) != FREEXL_OK)
                continue;
            SheetCell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell = numberCell(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = numberCell(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.type = CellType::Text;
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const QString text = QString::fromUtf8(value.value.text_value);
                QDateTime moment;
                // FreeXL hands dates and times over as text, so each is parsed back by its kind.
                // Text that does not parse is kept as a Text cell.
                if (value.type == FREEXL_CELL_DATE)
                    moment = QDateTime(QDate::fromString(text, u"yyyy-MM-dd"_s), QTime(0, 0));
                else if (value.type == FREEXL_CELL_DATETIME)
                    moment = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
                else
                    moment = QDateTime(timeOnlyDay, QTime::fromString(text, u"HH:mm:ss"_s));
                if (moment.isValid()) {
                    cell.type = CellType::Date;
                    cell.text = isoText(moment);
                    cell.number = dateTimeToSerial(moment, date1904);
                } else {
                    cell.type = CellType::Text;
                    cell.text = text;
                }
                break;
            }
            default:
                break;
            }
            // FreeXL gives booleans as the numbers 1 and 0 and errors not at all.
            if (const auto it = scan.booleansAndErrors.find({int(r) + 1, int(c) + 1});
                it != scan.booleansAndErrors.end())
                cell = it->second;
            setCell(int(r) + 1, int(c) + 1, std::move(cell));
        }
    }
    // Adds scanned values for cells outside FreeXL's dimensions or unreadable by it; scanned cells
    // without a value are left out.
    for (const auto &[position, cell] : scan.booleansAndErrors)
        if (!m_cells.contains(position) && cell.hasValue())
            setCell(position.first, position.second, cell);
    // The extent of the cells with a value serves as the present extent, and the DIMENSION from
    // the scan as the stated one.
    setUsedRange(scan.stated, valueRange());
    return true;
}

#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <utility>

// What a cell of a sheet holds. An error cell is a formula whose result Excel shows as "#DIV/0!" and the
// like.
enum class CellType { Empty, Number, Text, Boolean, Error, Date };

struct SheetCell
{
    CellType type = CellType::Empty;
    // Text: the string. Number: its shortest decimal text ("1000.3", "1e-05"). Boolean: "TRUE"/"FALSE".
    // Error: the code Excel shows ("#DIV/0!"). Date: "yyyy-MM-ddTHH:mm:ss".
    QString text;
    // Number: the value. Date: the day serial (1 = 1900-01-01, or 1904-01-02 in the 1904 system).
    // Boolean: 1 or 0.
    double number = 0;
    // Number: the shortest text that reads back as the same double, never with an exponent ("0.00001"),
    // so that an amount becomes Money without binary noise. Empty for every other type.
    QString decimal;

    bool hasValue() const { return type != CellType::Empty; }
};

// Rows and columns count from 1. An empty range has every field 0.
struct UsedRange
{
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;

    bool isEmpty() const { return lastRow == 0; }
    int rowCount() const { return isEmpty() ? 0 : lastRow - firstRow + 1; }
    int columnCount() const { return isEmpty() ? 0 : lastColumn - firstColumn + 1; }
    bool operator==(const UsedRange &) const = default;
};

// Reads the first worksheet of a workbook into memory. The import only reads a sheet, never writes one,
// so everything is loaded at open() and the file is closed again.
class SpreadsheetReader
{
public:
    using CellMap = std::map<std::pair<int, int>, SheetCell>; // (row, column) → cell, in reading order

    virtual ~SpreadsheetReader() = default;

    // Opens `path`; double quotes typed around (or inside) the name are dropped first. On failure returns
    // false and errorString() says why in Turkish, naming the file.
    bool open(const QString &path);
    QString errorString() const { return m_error; }
    QString fileName() const { return m_fileName; }

    QString sheetName() const { return m_sheetName; }
    // The sheet's own idea of its extent: a sheet whose first rows are empty has a range that starts lower.
    UsedRange usedRange() const { return m_usedRange; }
    // The span of the cells that hold a value.
    UsedRange valueRange() const;

    SheetCell cell(int row, int column) const;
    CellType cellType(int row, int column) const { return cell(row, column).type; }
    QString text(int row, int column) const { return cell(row, column).text; }
    double number(int row, int column) const { return cell(row, column).number; }
    QString decimalText(int row, int column) const { return cell(row, column).decimal; }
    // Every cell that holds a value.
    const CellMap &cells() const { return m_cells; }

    // A reader fitting the file: by its first bytes, or by its extension when those tell nothing.
    static std::unique_ptr<SpreadsheetReader> create(const QString &path);
    // create() + open(); nullptr with *error set on failure.
    static std::unique_ptr<SpreadsheetReader> openFile(const QString &path, QString *error);

    static QString stripQuotes(const QString &path);
    // Python-style shortest text of a double: whole numbers below 1e15 without a point, otherwise the
    // shortest round-trip digits, with an exponent below 1e-4 and from 1e16 on.
    static QString numberText(double value);
    // Shortest round-trip digits, always positional.
    static QString decimalText(double value);
    // Day serials of the 1900 system (with its phantom 29 February) or the 1904 system.
    static QDateTime serialToDateTime(double serial, bool date1904);
    static double dateTimeToSerial(const QDateTime &dateTime, bool date1904);
    // "yyyy-MM-ddTHH:mm:ss", with ".ffffff" when there are fractions of a second.
    static QString isoText(const QDateTime &dateTime);
    static SheetCell numberCell(double value);
    // Whether a number format shows a date or a time: any of d m y h s outside quoted text, escapes and
    // bracketed colours or conditions, in the first section ("[h]:mm" elapsed time counts).
    static bool isDateFormatCode(QStringView code);
    // Excel's built-in number formats that show a date or a time.
    static bool isBuiltinDateFormat(int id);
    static SheetCell dateCell(double serial, bool date1904);

protected:
    // Fills the sheet name, cells and used range from an existing file; on failure sets the error with
    // fail() and returns false.
    virtual bool load(const QString &path) = 0;

    bool fail(const QString &message);
    QString notSpreadsheetMessage() const;
    void setCell(int row, int column, SheetCell cell);
    // `present` is the extent of the cells the file stores, with or without a value. A sheet that states
    // no range, or only one cell (some writers put "A1" whatever the content), gets that extent; otherwise
    // the stated range, widened to any stored cell lying outside it.
    void setUsedRange(const UsedRange &stated, const UsedRange &present);
    static UsedRange extend(UsedRange range, int row, int column);

    QString m_sheetName;
    CellMap m_cells;
    UsedRange m_usedRange;

private:
    void clear();

    QString m_error;
    QString m_fileName;
};

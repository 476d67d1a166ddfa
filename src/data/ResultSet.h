#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

// DateTime cells keep msecs since the epoch (local time) in `number`.
enum class FieldType { Integer, Money, Text, DateTime };

struct FieldDef
{
    QString name; // upper case, as the models read it
    FieldType type = FieldType::Text;
    bool required = false; // NOT NULL in the database: empty text is stored, not null
};

// One value of a row, as handed out by ResultSet::cell(). Integer and money keep their number
// in `number` (money as 1/10000 units), text in `text`.
struct Cell
{
    qint64 number = 0;
    QString text;
    bool null = true;
};

// The in-memory result set that both back-ends fill: named fields of integer, money and
// text values with null, rows in the order received, and a cursor.
//
// Values are kept column by column in blocks (numbers as 64-bit integers, texts as UTF-8 in
// a pool), so a statement of a busy account costs little more than its raw rows. Copies share
// their columns until one of them writes; shareRowsFrom() lets a set present another set's
// columns in an order of its own without copying them.
class ResultSet
{
public:
    ResultSet();
    ~ResultSet();
    ResultSet(const ResultSet &);
    ResultSet &operator=(const ResultSet &);
    ResultSet(ResultSet &&) noexcept;
    ResultSet &operator=(ResultSet &&) noexcept;

    // Structure. clear() drops fields and rows and closes the set.
    void clear();
    int addField(const QString &name, FieldType type, bool required = false);
    void moveFieldFirst(int index);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields[index]; }
    int indexOf(const QString &name) const; // without regard to case; -1 when absent

    // Rows.
    void clearRows();
    int rowCount() const { return m_fields.empty() ? 0 : m_rows; }
    int appendRow(); // all null; returns its index
    Cell cell(int row, int col) const;
    void setCell(int row, int col, const Cell &value);
    void setNull(int row, int col);
    void setInteger(int row, int col, qint64 value);
    void setMoney(int row, int col, Money value);
    void setText(int row, int col, const QString &value);
    // The same for text that is already UTF-8 (saves a conversion on the way in).
    void setTextUtf8(int row, int col, const char *data, qsizetype size);
    void setDateTime(int row, int col, const QDateTime &value);
    QDateTime dateTime(int row, int col) const;
    bool isNull(int row, int col) const;
    qint64 integer(int row, int col) const; // money cells give their whole part, text is parsed
    Money money(int row, int col) const;
    QString text(int row, int col) const; // numbers in the SQL text form
    // Orders two rows by a text column without building strings (code point order).
    int compareText(int rowA, int rowB, int col) const;

    // Makes this set hold order.size() rows: fields from `first` on show the fields of source
    // (from 0 on, same types) at the rows order[i]; the other fields are null. Nothing is
    // copied until this set or the source writes to a shared field.
    void shareRowsFrom(const ResultSet &source, int first, std::vector<int> order);

    // Cursor. A set is open once filled by a query; a failed query leaves it as it was.
    bool isOpen() const { return m_open; }
    void setOpen(bool open)
    {
        m_open = open;
        m_pos = 0;
    }
    int pos() const { return m_pos; }
    void setPos(int row) { m_pos = row; }
    void first() { m_pos = 0; }
    void next()
    {
        if (m_pos < rowCount())
            ++m_pos;
    }
    bool eof() const { return m_pos >= rowCount(); }

private:
    struct ColumnData;
    struct Column
    {
        std::shared_ptr<ColumnData> data;
        bool mapped = false; // rows reached through m_rowMap
    };
    int physical(int row, int col) const;
    ColumnData &writable(int col);

    std::vector<FieldDef> m_fields;
    std::vector<Column> m_columns;
    std::shared_ptr<const std::vector<int>> m_rowMap;
    int m_rows = 0;
    int m_pos = 0;
    bool m_open = false;
};

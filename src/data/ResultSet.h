#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <vector>

// DateTime cells keep msecs since the epoch (local time) in `number`.
enum class FieldType { Integer, Money, Text, DateTime };

struct FieldDef
{
    QString name; // upper case, as the models read it
    FieldType type = FieldType::Text;
    bool required = false; // NOT NULL in the database: empty text is stored, not null
};

// One value of a row. Integer and money keep their number in `number` (money as
// 1/10000 units), text in `text`.
struct Cell
{
    qint64 number = 0;
    QString text;
    bool null = true;
};

// The in-memory result set that both back-ends fill: named fields of integer, money and
// text values with null, rows in the order received, and a cursor.
class ResultSet
{
public:
    // Structure. clear() drops fields and rows and closes the set.
    void clear();
    int addField(const QString &name, FieldType type, bool required = false);
    void moveFieldFirst(int index);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields[index]; }
    int indexOf(const QString &name) const; // without regard to case; -1 when absent

    // Rows.
    void clearRows();
    int rowCount() const { return m_fieldCount == 0 ? 0 : int(m_cells.size() / m_fieldCount); }
    int appendRow(); // all null; returns its index
    void reserveRows(int rows) { m_cells.reserve(size_t(rows) * size_t(m_fieldCount)); }
    const Cell &cell(int row, int col) const { return m_cells[size_t(row) * m_fieldCount + col]; }
    Cell &cell(int row, int col) { return m_cells[size_t(row) * m_fieldCount + col]; }
    void setNull(int row, int col);
    void setInteger(int row, int col, qint64 value);
    void setMoney(int row, int col, Money value);
    void setText(int row, int col, const QString &value);
    void setDateTime(int row, int col, const QDateTime &value);
    QDateTime dateTime(int row, int col) const;
    bool isNull(int row, int col) const { return cell(row, col).null; }
    qint64 integer(int row, int col) const; // money cells give their whole part, text is parsed
    Money money(int row, int col) const;
    QString text(int row, int col) const; // numbers in the SQL text form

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
    std::vector<FieldDef> m_fields;
    std::vector<Cell> m_cells; // row-major
    int m_fieldCount = 0;
    int m_pos = 0;
    bool m_open = false;
};

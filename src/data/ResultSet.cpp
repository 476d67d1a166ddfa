#include "data/ResultSet.h"

#include <cassert>

void ResultSet::clear()
{
    m_fields.clear();
    m_cells.clear();
    m_fieldCount = 0;
    m_pos = 0;
    m_open = false;
}

int ResultSet::addField(const QString &name, FieldType type, bool required)
{
    assert(m_cells.empty());
    m_fields.push_back({name.toUpper(), type, required});
    m_fieldCount = int(m_fields.size());
    return m_fieldCount - 1;
}

void ResultSet::moveFieldFirst(int index)
{
    assert(m_cells.empty());
    if (index <= 0 || index >= fieldCount())
        return;
    FieldDef f = m_fields[index];
    m_fields.erase(m_fields.begin() + index);
    m_fields.insert(m_fields.begin(), f);
}

int ResultSet::indexOf(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ResultSet::clearRows()
{
    m_cells.clear();
    m_pos = 0;
}

int ResultSet::appendRow()
{
    m_cells.resize(m_cells.size() + m_fieldCount);
    return rowCount() - 1;
}

void ResultSet::setNull(int row, int col)
{
    Cell &c = cell(row, col);
    c.null = true;
    c.number = 0;
    c.text.clear();
}

void ResultSet::setInteger(int row, int col, qint64 value)
{
    Cell &c = cell(row, col);
    c.null = false;
    if (m_fields[col].type == FieldType::Money)
        c.number = value * Money::Scale;
    else if (m_fields[col].type == FieldType::Text)
        c.text = QString::number(value);
    else
        c.number = value; // integers, and date-times as msecs
}

void ResultSet::setMoney(int row, int col, Money value)
{
    Cell &c = cell(row, col);
    c.null = false;
    if (m_fields[col].type == FieldType::Money)
        c.number = value.units();
    else if (m_fields[col].type == FieldType::Text)
        c.text = value.toSql();
    else
        c.number = value.units() / Money::Scale;
}

void ResultSet::setText(int row, int col, const QString &value)
{
    Cell &c = cell(row, col);
    switch (m_fields[col].type) {
    case FieldType::Text:
        c.null = false;
        c.text = value;
        break;
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        c.null = !dt.isValid();
        c.number = dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
        break;
    }
    case FieldType::Integer: {
        bool ok = false;
        const qint64 v = value.trimmed().toLongLong(&ok);
        c.null = !ok;
        c.number = ok ? v : 0;
        break;
    }
    case FieldType::Money: {
        const auto m = Money::parseSql(value);
        c.null = !m.has_value();
        c.number = m ? m->units() : 0;
        break;
    }
    }
}

qint64 ResultSet::integer(int row, int col) const
{
    const Cell &c = cell(row, col);
    if (c.null)
        return 0;
    switch (m_fields[col].type) {
    case FieldType::Integer:
    case FieldType::DateTime:
        return c.number;
    case FieldType::Money:
        return c.number / Money::Scale;
    case FieldType::Text:
        return c.text.trimmed().toLongLong();
    }
    return 0;
}

Money ResultSet::money(int row, int col) const
{
    const Cell &c = cell(row, col);
    if (c.null)
        return {};
    switch (m_fields[col].type) {
    case FieldType::Integer:
    case FieldType::DateTime:
        return Money::fromWhole(c.number);
    case FieldType::Money:
        return Money::fromUnits(c.number);
    case FieldType::Text:
        return Money::parseSql(c.text).value_or(Money());
    }
    return {};
}

QString ResultSet::text(int row, int col) const
{
    const Cell &c = cell(row, col);
    if (c.null)
        return {};
    switch (m_fields[col].type) {
    case FieldType::Integer:
        return QString::number(c.number);
    case FieldType::Money:
        return Money::fromUnits(c.number).toSql();
    case FieldType::Text:
        return c.text;
    case FieldType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(c.number).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

void ResultSet::setDateTime(int row, int col, const QDateTime &value)
{
    Cell &c = cell(row, col);
    c.null = !value.isValid();
    c.number = value.isValid() ? value.toMSecsSinceEpoch() : 0;
}

QDateTime ResultSet::dateTime(int row, int col) const
{
    const Cell &c = cell(row, col);
    if (c.null || m_fields[col].type != FieldType::DateTime)
        return {};
    return QDateTime::fromMSecsSinceEpoch(c.number);
}

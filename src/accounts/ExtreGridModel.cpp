/*
 * Ties each grid column by name to a field of the statement list: the SELECTED column becomes a
 * centred check box the user may toggle, DateTime fields display as day, month, year and time, and
 * every other cell falls through to the base model. setGridColumns must be used so the names line
 * up with the columns.
 */
#include "accounts/ExtreGridModel.h"

#include "data/ResultSet.h"

using namespace Qt::StringLiterals;

ExtreGridModel::ExtreGridModel(QObject *parent) : ResultSetModel(parent) {}

void ExtreGridModel::setGridColumns(const QList<Column> &columns)
{
    m_names.clear();
    for (const Column &c : columns)
        m_names << c.field;
    setColumns(columns);
}

void ExtreGridModel::setList(ResultSet *list)
{
    m_list = list;
    setResultSet(list);
}

int ExtreGridModel::fieldOf(int column) const
{
    if (!m_list || column < 0 || column >= columnCount())
        return -1;
    return m_list->indexOf(m_names.value(column));
}

int ExtreGridModel::tickColumn() const
{
    // Looks the column up by name rather than by field index, so it answers even before a list is
    // set.
    return int(m_names.indexOf(u"SELECTED"_s));
}

void ExtreGridModel::ticksChanged()
{
    const int c = tickColumn();
    if (c >= 0 && rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::CheckStateRole});
}

QVariant ExtreGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int f = fieldOf(index.column());
    // Columns whose name the list lacks are left to the base model.
    if (f < 0)
        return ResultSetModel::data(index, role);
    if (index.column() == tickColumn()) {
        if (role == Qt::CheckStateRole)
            return m_list->integer(index.row(), f) != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (role == Qt::DisplayRole && m_list->field(f).type == FieldType::DateTime) {
        if (m_list->isNull(index.row(), f))
            return QString();
        return m_list->dateTime(index.row(), f).toString(u"dd.MM.yyyy HH:mm:ss"_s);
    }
    return ResultSetModel::data(index, role);
}

bool ExtreGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the tick cell accepts changes, and only through the check role; every other edit is
    // refused.
    if (role != Qt::CheckStateRole || index.column() != tickColumn() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int f = fieldOf(index.column());
    if (f < 0)
        return false;
    // The check state arrives as an int; anything but Checked, including PartiallyChecked, stores
    // 0.
    const bool on = value.toInt() == Qt::Checked;
    m_list->setInteger(index.row(), f, on ? 1 : 0);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ExtreGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = ResultSetModel::flags(index);
    if (index.isValid() && index.column() == tickColumn())
        f |= Qt::ItemIsUserCheckable;
    // Editing is removed from every cell, the tick column included, so the tick changes only
    // through the check role.
    return f & ~Qt::ItemIsEditable;
}

#include "shell/ResultSetModel.h"

#include "data/Money.h"
#include "data/ResultSet.h"

ResultSetModel::ResultSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolve();
    endResetModel();
}

void ResultSetModel::setResultSet(const ResultSet *rs)
{
    beginResetModel();
    m_rs = rs;
    resolve();
    endResetModel();
}

void ResultSetModel::reload()
{
    beginResetModel();
    resolve();
    endResetModel();
}

void ResultSetModel::resolve()
{
    m_fields.clear();
    for (const Column &c : std::as_const(m_columns))
        m_fields << (m_rs ? m_rs->indexOf(c.field) : -1);
}

int ResultSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->rowCount();
}

int ResultSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultSetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_rs)
        return {};
    const int field = m_fields.value(index.column(), -1);
    if (field < 0)
        return {};
    const FieldType type = m_rs->field(field).type;
    if (role == Qt::TextAlignmentRole) {
        if (type == FieldType::Money || type == FieldType::Integer)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    if (m_rs->isNull(index.row(), field))
        return type == FieldType::Money ? aPara(Money()) : QString();
    switch (type) {
    case FieldType::Money:
        return aPara(m_rs->money(index.row(), field));
    case FieldType::Integer:
        return QString::number(m_rs->integer(index.row(), field));
    default:
        return m_rs->text(index.row(), field);
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).heading)
                                                          : QVariant();
    return section + 1;
}

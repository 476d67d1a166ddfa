/*
 * Presents a result set the model does not own as a table. setColumns(), setResultSet() and
 * reload() each reset the model and call resolve(), which maps each column to a field index of the
 * result and rebuilds the row order. sort() stores the column and direction and rebuilds that
 * order without a reset, moving persistent indexes so the selection follows its rows. data() reads
 * every cell through sourceRow(), so it always sees the sorted order; an empty order stands for
 * the result's own order.
 */
#include "shell/ResultSetModel.h"

#include "data/Money.h"
#include "data/ResultSet.h"
#include "data/TurkishOrder.h"

#include <algorithm>
#include <numeric>

ResultSetModel::ResultSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    // resolve() runs inside the reset bracket because both the field indexes and the order depend
    // on the columns and the result set, and no view may read them half rebuilt.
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
    // For a result set filled again in place: the pointer is the same, but field positions and the
    // row count may differ, so both are looked up again and the kept sort column is applied to the
    // new rows.
    beginResetModel();
    resolve();
    endResetModel();
}

void ResultSetModel::resolve()
{
    m_fields.clear();
    for (const Column &c : std::as_const(m_columns))
        m_fields << (m_rs ? m_rs->indexOf(c.field) : -1);
    m_order = sortedOrder();
}

std::vector<int> ResultSetModel::sortedOrder() const
{
    // value() yields -1 for a sort column past the current columns, e.g. column 3 after
    // setColumns() with two columns, so the result's own order comes back.
    const int field = m_sortColumn >= 0 ? m_fields.value(m_sortColumn, -1) : -1;
    if (!m_rs || !m_rs->isOpen() || field < 0)
        return {};
    const int rows = m_rs->rowCount();
    std::vector<int> order(static_cast<size_t>(rows), 0);
    std::iota(order.begin(), order.end(), 0);
    const FieldType type = m_rs->field(field).type;
    if (type == FieldType::Text) {
        // One key per row, so the comparisons do not fold the same text over and over.
        std::vector<QString> keys(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            keys[size_t(r)] = TurkishOrder::sortKey(m_rs->text(r, field));
        // Descending swaps the arguments instead of negating the test, which keeps a strict
        // ordering, so stable_sort still leaves equal rows in the result's order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return m_sortOrder == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)]
                                                     : keys[size_t(b)] < keys[size_t(a)];
        });
    } else {
        // Money, whole numbers and times by value; an empty cell counts as zero, as it shows.
        const auto value = [&](int r) {
            return m_rs->isNull(r, field) ? qint64(0) : m_rs->cell(r, field).number;
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return m_sortOrder == Qt::AscendingOrder ? value(a) < value(b) : value(b) < value(a);
        });
    }
    return order;
}

void ResultSetModel::sort(int column, Qt::SortOrder order)
{
    // A column below 0 with no sort active changes nothing; with a sort active it clears it, and
    // sortedOrder() then returns an empty order.
    if (column < 0 && m_sortColumn < 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows under the persistent indexes (the grid's current row and selection) move with
    // them, so a sort never changes which card is selected.
    const QModelIndexList before = persistentIndexList();
    // Result rows are read under the old order, before m_order is replaced, then mapped back to
    // view rows under the new one.
    QList<int> sources;
    for (const QModelIndex &i : before)
        sources << sourceRow(i.row());
    m_sortColumn = column;
    m_sortOrder = order;
    m_order = sortedOrder();
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(viewRow(sources.at(k)), before.at(k).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultSetModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_order.empty() ? row : m_order[size_t(row)];
}

int ResultSetModel::viewRow(int sourceRow) const
{
    if (sourceRow < 0 || sourceRow >= rowCount())
        return -1;
    if (m_order.empty())
        return sourceRow;
    // A linear search, so each call may scan every row; sort() makes one call per persistent
    // index.
    const auto it = std::find(m_order.begin(), m_order.end(), sourceRow);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

int ResultSetModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and a closed or absent result set shows
    // none.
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
    const int row = sourceRow(index.row());
    if (row < 0)
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Only money and whole numbers are right-aligned; text and every other type stay left.
        if (type == FieldType::Money || type == FieldType::Integer)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    // A null money cell still goes through aPara() with a zero amount, so it shows in the shared
    // form of zero; other null cells show empty text.
    if (m_rs->isNull(row, field))
        return type == FieldType::Money ? aPara(Money()) : QString();
    switch (type) {
    case FieldType::Money:
        return aPara(m_rs->money(row, field));
    case FieldType::Integer:
        return QString::number(m_rs->integer(row, field));
    default:
        return m_rs->text(row, field);
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).heading)
                                                          : QVariant();
    // Vertical headers number the view rows from 1.
    return section + 1;
}

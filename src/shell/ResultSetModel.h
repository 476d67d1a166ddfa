#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <vector>

class ResultSet;

// A grid's view of a result set: the chosen fields as columns, money in the shared display
// form (digit grouping, two decimals, empty for zero) and right-aligned. The result set is not
// owned; after it was filled again call setResultSet() (or reload()) so the grid follows.
class ResultSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;   // result field name, e.g. "KASKOD"
        QString heading; // column heading
    };

    explicit ResultSetModel(QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    void setResultSet(const ResultSet *rs);
    void reload();

    // A heading click: rows ordered by the column, money and whole numbers by value, text in
    // Turkish alphabetical order, equal values in the result's order. A column below 0 gives the
    // result's own order back. The order is kept when the result set is filled again.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    // The result set's row shown at `row`, and back; -1 when out of range.
    int sourceRow(int row) const;
    int viewRow(int sourceRow) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resolve();
    // The view order by the current sort column (identity when there is none).
    std::vector<int> sortedOrder() const;

    const ResultSet *m_rs = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order; // view row → result row; empty: the result's order
    QList<Column> m_columns;
    QList<int> m_fields; // result field per column, -1 when absent
};

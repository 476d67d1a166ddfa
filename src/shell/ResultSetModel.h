#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resolve();

    const ResultSet *m_rs = nullptr;
    QList<Column> m_columns;
    QList<int> m_fields; // result field per column, -1 when absent
};

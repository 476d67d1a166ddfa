#pragma once

#include "shell/ResultSetModel.h"

#include <QStringList>

class ResultSet;

// The statement grid's model: the statement list with its date shown as a date and time,
// and the SELECTED column as the one tick box the user may change.
class ExtreGridModel : public ResultSetModel
{
    Q_OBJECT
public:
    explicit ExtreGridModel(QObject *parent = nullptr);

    // Use this rather than setColumns(): the model needs to know which field each column shows.
    void setGridColumns(const QList<Column> &columns);
    void setList(ResultSet *list);
    ResultSet *list() const { return m_list; }
    // The column that shows SELECTED as a tick box, -1 when there is none.
    int tickColumn() const;
    // After the list's ticks were changed directly: one redraw of the tick column.
    void ticksChanged();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int fieldOf(int column) const;

    ResultSet *m_list = nullptr;
    QStringList m_names; // field per column
};

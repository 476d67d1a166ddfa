#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QTableView;

// The summary line under a grid: texts placed under chosen columns, following the columns
// as they are resized or scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView *view, QWidget *parent = nullptr);

    void setText(int column, const QString &text, Qt::Alignment alignment = Qt::AlignLeft);
    QString text(int column) const;
    QLabel *label(int column) const { return m_labels.value(column); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QTableView *m_view;
    QHash<int, QLabel *> m_labels;
};

#pragma once

#include <QList>
#include <QStyledItemDelegate>
#include <optional>

class ResultSet;
struct RateOverview;

// "Kasa Durumu"'s balance column: behind each balance a bar as long as its share of the largest
// balance, all valued in the local currency by today's rate (buying for money held, selling for
// a box in debt). A box whose currency has no rate gets no bar; a negative balance is red.
class KasaBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cash boxes as the panel shows them (columns BAKIYE and PB), valued by `rates` (read
    // for today).
    void setBoxes(const ResultSet &boxes, const RateOverview &rates);
    // -1 … 1 for each row in order; nothing for a row without a bar.
    QList<std::optional<double>> shares() const { return m_shares; }

    static QColor positiveColour() { return QColor(170, 200, 235); }
    static QColor negativeColour() { return QColor(240, 170, 165); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QList<std::optional<double>> m_shares;
};

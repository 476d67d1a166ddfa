/*
 * Draws each cash box's balance over a bar scaled to its share of the largest absolute balance.
 * setBoxes values each row in the local currency and stores the shares in row order; paint draws
 * background, bar and elided text in that order, and falls back to the plain delegate for rows
 * without a share.
 */
#include "accounts/KasaBarDelegate.h"

#include "data/DM.h"
#include "data/ResultSet.h"
#include "rates/RateBook.h"
#include "report/ReportRules.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

void KasaBarDelegate::setBoxes(const ResultSet &boxes, const RateOverview &rates)
{
    m_shares.clear();
    const int bakiye = boxes.indexOf(u"BAKIYE"_s), pb = boxes.indexOf(u"PB"_s);
    const QString yerel = DM().YPB.isEmpty() ? u"TL"_s : DM().YPB;
    QList<std::optional<double>> values;
    double largest = 0;
    for (int r = 0; r < boxes.rowCount(); ++r) {
        const Money amount = boxes.money(r, bakiye);
        const QString code = boxes.text(r, pb);
        std::optional<Money> kur = Money::fromWhole(1);
        QDate kurTarihi;
        // Local-currency balances use rate 1; others take the rate in force on the side chosen by
        // the amount's sign, or none when no rate exists.
        if (code != yerel) {
            const KurYonu side = ReportRules::kurYonuOf(amount);
            const auto rate = rates.inForce(code, side);
            kur = rate ? std::optional<Money>(rate->side(side)) : std::nullopt;
            kurTarihi = rate ? rate->date : QDate();
        }
        const ReportRules::Deger d = ReportRules::degerle(code, amount, yerel, kur, kurTarihi);
        if (!d.yerel) {
            values << std::nullopt;
            continue;
        }
        // Money is held in scaled units; dividing by Money::Scale gives a plain amount.
        const double v = double(d.yerel->units()) / double(Money::Scale);
        largest = std::max(largest, std::abs(v));
        values << v;
    }
    for (const std::optional<double> &v : values)
        m_shares << (v && largest > 0 ? std::optional<double>(*v / largest) : std::nullopt);
}

void KasaBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const int row = index.row();
    if (row < 0 || row >= m_shares.size() || !m_shares.at(row)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background (and selection) first, the bar on it, the figure on top.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QString text = opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width());
    // The text is cleared so the style draws only the background and selection, leaving the figure
    // to be drawn above the bar.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const double share = *m_shares.at(row);
    QRectF bar = QRectF(opt.rect).adjusted(2, 3, -2, -3);
    bar.setWidth(bar.width() * std::abs(share));
    painter->fillRect(bar, share < 0 ? negativeColour() : positiveColour());
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, int(opt.displayAlignment), text);
    painter->restore();
}

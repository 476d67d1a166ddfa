/*
 * Keeps one bold label per chosen column, created on its first setText, in a fixed-height strip
 * under a table view. place() lines each label up with its header section and runs on every column
 * resize or move, header geometry change, text change and footer resize.
 */
#include "accounts/GridFooter.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setObjectName(u"footer"_s);
    setFixedHeight(fontMetrics().height() + 8);
    QHeaderView *h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &GridFooter::place);
    connect(h, &QHeaderView::sectionMoved, this, &GridFooter::place);
    connect(h, &QHeaderView::geometriesChanged, this, &GridFooter::place);
    connect(view->verticalHeader(), &QHeaderView::geometriesChanged, this, &GridFooter::place);
}

void GridFooter::setText(int column, const QString &text, Qt::Alignment alignment)
{
    QLabel *l = m_labels.value(column);
    if (!l) {
        l = new QLabel(this);
        l->setObjectName(u"footer%1"_s.arg(column));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_labels.insert(column, l);
    }
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setText(text);
    place();
}

QString GridFooter::text(int column) const
{
    const QLabel *l = m_labels.value(column);
    return l ? l->text() : QString();
}

void GridFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void GridFooter::place()
{
    const QHeaderView *h = m_view->horizontalHeader();
    // Labels are placed in footer coordinates while sections are measured in the viewport, so the
    // frame and any visible row header are added; e.g. frame 1, row header 30 and a section at 50
    // give x 84 with the 3-pixel inset.
    const int offset = m_view->frameWidth() +
                       (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        const int col = it.key();
        QLabel *l = it.value();
        if (h->isSectionHidden(col)) {
            l->hide();
            continue;
        }
        l->setGeometry(offset + h->sectionViewportPosition(col) + 3, 0, h->sectionSize(col) - 6, height());
        l->show();
    }
}

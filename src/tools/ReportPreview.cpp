/*
 * Shows a report's pages in a scroll area. setReport stores the shared report and rebuilds one
 * PageSheet per page on a grey desk. setZoom resizes every sheet to the paper's millimetre size,
 * scaled by the screen's logical DPI and the zoom, and each sheet draws its page through
 * ReportRenderer::paintPaper.
 */
#include "tools/ReportPreview.h"

#include "print/Report.h"
#include "print/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One sheet of paper showing one page.
class PageSheet : public QWidget
{
public:
    PageSheet(std::shared_ptr<const Report> report, int index, QWidget *parent)
        : QWidget(parent), m_report(std::move(report)), m_index(index)
    {
        setObjectName(u"page%1"_s.arg(index + 1));
        setAccessibleName(u"Sayfa %1"_s.arg(index + 1));
        // The paint event covers the whole widget with white, so Qt need not clear the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setZoom(double zoom)
    {
        const QRectF paper = m_report->pageLayout().fullRect(QPageLayout::Millimeter);
        // For A4 (210 × 297 mm) at 96 DPI and zoom 0.75 this is 96 / 25.4 × 0.75 ≈ 2.835 pixels
        // per millimetre, which gives a fixed size of 595 × 842.
        const double pxPerMm = logicalDpiX() / 25.4 * zoom;
        setFixedSize(int(std::lround(paper.width() * pxPerMm)), int(std::lround(paper.height() * pxPerMm)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        ReportRenderer::paintPaper(p, *m_report, m_index, QRectF(rect()));
        p.setPen(Qt::darkGray);
        // Shrinking the rectangle by one pixel keeps the right and bottom edges of the frame
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // Each sheet shares ownership of the report, so it can paint for as long as it exists.
    std::shared_ptr<const Report> m_report;
    int m_index;
};

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"frxPreview"_s);
    setAccessibleName(u"Rapor önizleme"_s);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_desk = new QWidget;
    m_desk->setBackgroundRole(QPalette::Dark);
    m_deskLayout = new QVBoxLayout(m_desk);
    m_deskLayout->setContentsMargins(12, 12, 12, 12);
    m_deskLayout->setSpacing(12);
    m_deskLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_desk);
    setWidgetResizable(true);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(std::shared_ptr<const Report> report)
{
    m_report = std::move(report);
    rebuild();
}

int ReportPreview::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void ReportPreview::setZoom(double zoom)
{
    // A zoom of 8 becomes 5.0 and 0 becomes 0.1. The cast holds because rebuild puts only
    // PageSheets into m_pages.
    m_zoom = qBound(0.1, zoom, 5.0);
    for (QWidget *w : std::as_const(m_pages))
        static_cast<PageSheet *>(w)->setZoom(m_zoom);
}

void ReportPreview::rebuild()
{
    // The old sheets are deleted before new ones are made, so a null report leaves an empty desk.
    qDeleteAll(m_pages);
    m_pages.clear();
    if (!m_report)
        return;
    for (int i = 0; i < m_report->pageCount(); ++i) {
        auto *sheet = new PageSheet(m_report, i, m_desk);
        sheet->setZoom(m_zoom);
        m_deskLayout->addWidget(sheet, 0, Qt::AlignHCenter);
        m_pages << sheet;
    }
    m_desk->adjustSize();
}

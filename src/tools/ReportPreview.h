#pragma once

#include <QScrollArea>
#include <memory>

class Report;
class QVBoxLayout;

// The preview embedded in a screen: the pages of a report one under the other on a grey
// desk, each a white sheet at its real size times the zoom. Empty until a report is set.
class ReportPreview : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setReport(std::shared_ptr<const Report> report);
    std::shared_ptr<const Report> report() const { return m_report; }
    void clear() { setReport(nullptr); }
    int pageCount() const;
    // The sheets on the desk (for keyboard users and tests: one per page).
    QList<QWidget *> pageWidgets() const { return m_pages; }

    // 1.0 shows the paper at its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

private:
    void rebuild();

    std::shared_ptr<const Report> m_report;
    QWidget *m_desk = nullptr;
    QVBoxLayout *m_deskLayout = nullptr;
    QList<QWidget *> m_pages;
    double m_zoom = 0.75;
};

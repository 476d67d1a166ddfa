/*
 * Draws a report chart by building a Qt Charts chart in a temporary graphics scene, sized in
 * points from the report box, and rendering that scene into the box through the caller's painter.
 * A line chart traces a balance over days as steps on a date axis; bar and stacked-bar charts give
 * each series one bar set across the category names. Both kinds share amountAxis, which picks a
 * 1-2-5 step through niceStep and labels its ticks in the display locale. seriesRgb fixes each
 * series' colour from its kind and index.
 */
#include "print/ChartPainter.h"

#include "print/Report.h"
#include "report/ReportTable.h"

#include <QApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QThread>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ChartPainter {

namespace {

// One scene unit is one point of the paper.
constexpr double kPointsPerMm = 72.0 / 25.4;

QFont chartFont(int points, bool bold = false)
{
    // The pixel size is given in scene units, and one scene unit is one point, so the number
    // passed in is the letter size on paper.
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(points);
    f.setBold(bold);
    return f;
}

double asDouble(Money m)
{
    // Money counts in units of 1/Money::Scale; dividing gives the amount as a plain number for the
    // axes.
    return double(m.units()) / double(Money::Scale);
}

// A step of 1, 2 or 5 times a power of ten that cuts [lo, hi] into about five parts.
double niceStep(double span)
{
    // A zero or negative span gets step 1, so the tick loop always advances.
    if (span <= 0)
        return 1;
    // Example: span 1500 gives raw 300 and p 100; 100 and 200 are below 300, so the step is 500.
    // Span 700 gives raw 140 and step 200. Because raw stays under 10p, the fallback 10p is used
    // only when raw is above 5p.
    const double raw = span / 5;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0})
        if (raw <= f * p)
            return f * p;
    return 10 * p;
}

// The amount axis with labels in the display form ("1.500"), zero always on it.
QCategoryAxis *amountAxis(double lo, double hi, const QString &unit)
{
    // Widening to include zero keeps the zero line on the axis; a flat range is stretched by 1 so
    // the step is never zero.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (hi - lo < 1e-9)
        hi = lo + 1;
    const double step = niceStep(hi - lo);
    // Example: lo -120 and hi 1380 give step 500, first -500 and last 1500, so the ticks are -500,
    // 0, 500, 1000 and 1500.
    const double first = std::floor(lo / step) * step;
    const double last = std::ceil(hi / step) * step;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(first);
    const QLocale loc = displayLocale();
    // Steps under 1 need two decimals to be told apart.
    const int decimals = step < 1 ? 2 : 0;
    // The half-step slack keeps the last tick when adding steps drifts slightly past last; values
    // within a thousandth of a step of zero are written as 0 so no "-0" label appears.
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(loc.toString(std::abs(v) < step / 1000 ? 0.0 : v, 'f', decimals), v);
    axis->setRange(first, last);
    axis->setLabelsFont(chartFont(7));
    axis->setTitleText(unit);
    axis->setTitleFont(chartFont(7));
    axis->setGridLineColor(QColor(220, 220, 220));
    return axis;
}

const QColor kBucketColours[] = {QColor(76, 153, 76), QColor(230, 190, 40), QColor(235, 130, 35),
                                 QColor(200, 45, 40)};

} // namespace

unsigned seriesRgb(int kind, int series)
{
    // Stacked bars cycle through the four bucket colours and every other kind cycles through
    // three, so an index past the end wraps around instead of leaving the array.
    if (kind == ReportChart::StackedBars)
        return kBucketColours[series % 4].rgb();
    static const QColor others[] = {QColor(52, 101, 164), QColor(120, 80, 160), QColor(60, 140, 150)};
    return others[series % 3].rgb();
}

bool paint(QPainter &painter, const ReportChart &c, const QRectF &box)
{
    // Graphics widgets live on the application's thread only.
    if (c.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    // The box is in report units; dividing by units per millimetre and multiplying by points per
    // millimetre gives the chart's size in points.
    const QSizeF size(box.width() / Report::UnitsPerMm * kPointsPerMm,
                      box.height() / Report::UnitsPerMm * kPointsPerMm);

    // The scene lives on the stack; the chart added to it, along with the series and axes later
    // added to the chart, is deleted when the scene is destroyed on return.
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(QPen(QColor(160, 160, 160), 0.5));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setTitle(c.title);
    chart->setTitleFont(chartFont(9, true));
    chart->legend()->setFont(chartFont(7));
    chart->legend()->setAlignment(Qt::AlignBottom);

    double lo = 0, hi = 0;
    if (c.kind == ReportChart::Line) {
        auto *line = new QLineSeries;
        // Only the first series is drawn as a line.
        const ReportChart::Series &s = c.series.first();
        line->setName(s.name);
        QPen pen(QColor::fromRgb(seriesRgb(c.kind, 0)));
        pen.setWidthF(1.5);
        line->setPen(pen);
        // A balance holds until the next day that moves it: a step at each day.
        for (int i = 0; i < c.days.size() && i < s.values.size(); ++i) {
            // Each day sits at noon UTC, on an axis running from 00:00 of the first day to 23:59
            // of the last, so the points fall in the middle of their days.
            const double x = double(QDateTime(c.days.at(i), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
            const double v = asDouble(s.values.at(i));
            // Repeating the previous value at the new x makes a vertical step: values 100 then 150
            // give the points (day1, 100), (day2, 100), (day2, 150).
            if (i > 0)
                line->append(x, asDouble(s.values.at(i - 1)));
            line->append(x, v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        chart->addSeries(line);
        auto *days = new QDateTimeAxis;
        days->setFormat(u"dd.MM"_s);
        days->setLabelsFont(chartFont(7));
        days->setGridLineColor(QColor(220, 220, 220));
        const QDate first = c.days.first(), last = c.days.last();
        days->setRange(QDateTime(first, QTime(0, 0), Qt::UTC), QDateTime(last, QTime(23, 59), Qt::UTC));
        // One tick per day, kept between 2 and 8: 3 days give 3 ticks and 30 days give 8.
        days->setTickCount(int(std::clamp<qint64>(first.daysTo(last) + 1, 2, 8)));
        chart->addAxis(days, Qt::AlignBottom);
        line->attachAxis(days);
        QCategoryAxis *amounts = amountAxis(lo, hi, c.unit);
        chart->addAxis(amounts, Qt::AlignLeft);
        line->attachAxis(amounts);
        chart->legend()->hide();
    } else {
        QAbstractBarSeries *bars = c.kind == ReportChart::StackedBars
                                       ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                       : static_cast<QAbstractBarSeries *>(new QBarSeries);
        // For stacked bars, positive and negative values pile up on opposite sides of zero, so
        // each category keeps a separate sum for each side and the axis must reach both totals.
        QList<double> up(c.categories.size()), down(c.categories.size());
        for (int i = 0; i < c.series.size(); ++i) {
            const ReportChart::Series &s = c.series.at(i);
            auto *set = new QBarSet(s.name);
            const QColor colour = QColor::fromRgb(seriesRgb(c.kind, i));
            set->setColor(colour);
            set->setBorderColor(colour);
            for (int j = 0; j < c.categories.size(); ++j) {
                // A series shorter than the category list is padded with zeros, so every set has
                // one value per category.
                const double v = j < s.values.size() ? asDouble(s.values.at(j)) : 0.0;
                *set << v;
                if (c.kind == ReportChart::StackedBars)
                    (v < 0 ? down : up)[j] += v;
                else {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            bars->append(set);
        }
        // For plain bars, up and down stay zero and this loop leaves lo and hi as they were.
        for (int j = 0; j < c.categories.size(); ++j) {
            lo = std::min(lo, down.at(j));
            hi = std::max(hi, up.at(j));
        }
        bars->setBarWidth(0.6);
        chart->addSeries(bars);
        auto *names = new QBarCategoryAxis;
        names->append(c.categories);
        names->setLabelsFont(chartFont(7));
        names->setGridLineVisible(false);
        chart->addAxis(names, Qt::AlignBottom);
        bars->attachAxis(names);
        QCategoryAxis *amounts = amountAxis(lo, hi, c.unit);
        chart->addAxis(amounts, Qt::AlignLeft);
        bars->attachAxis(amounts);
        // With one series, its name would only repeat the title.
        chart->legend()->setVisible(c.series.size() > 1);
    }

    // The geometry and scene rectangle are in points, and activate() lays the chart out now, since
    // no event loop runs before the render.
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Rendering maps the point-sized scene onto the box, so the chart keeps its proportions on
    // paper whatever the device resolution.
    scene.render(&painter, box, scene.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
    return true;
}

} // namespace ChartPainter

#pragma once

class QPainter;
class QRectF;
struct ReportChart;

// Draws a report's chart on a page through the report's own painter, so the preview, the printer
// and the files show the same picture. The chart is laid out in points and scaled into the box,
// so its letters keep their size on any device.
namespace ChartPainter {

// Paints `chart` into `box` (the painter's coordinates, report units). Nothing is drawn, and
// false returned, for a chart without data, in a program without a QApplication (a chart is a
// graphics widget) or off the application's thread.
bool paint(QPainter &painter, const ReportChart &chart, const QRectF &box);

// The colour of a series' bars or line, fixed so pictures of a report can be read back.
unsigned seriesRgb(int kind, int series);

} // namespace ChartPainter

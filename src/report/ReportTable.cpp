/*
 * Counts, formats and writes a ReportTable. rowCount counts only Normal rows, so headings,
 * subtotals and totals alone leave a report empty. display turns a cell into its on-screen text.
 * writeCsv builds the whole file in memory through csvValue and csvField, then commits it in one
 * step. The CSV form differs from display: amounts are ungrouped, and text a spreadsheet would run
 * as a formula gets a leading apostrophe.
 */
#include "report/ReportTable.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

using namespace Qt::StringLiterals;

bool ReportTable::isEmpty() const
{
    return rowCount() == 0;
}

int ReportTable::rowCount() const
{
    int n = 0;
    for (const ReportSection &s : sections)
        for (const ReportRow &r : s.rows)
            n += r.style == ReportRow::Normal ? 1 : 0;
    return n;
}

QString ReportTable::display(const ReportValue &value, ReportColumn::Kind kind)
{
    const QLocale loc = displayLocale();
    if (const auto *t = std::get_if<QString>(&value))
        return *t;
    if (const auto *m = std::get_if<Money>(&value)) {
        if (kind == ReportColumn::Rate)
            return loc.toString(double(m->units()) / double(Money::Scale), 'f', 4);
        if (m->isZero())
            return u"0"_s + loc.decimalPoint() + u"00"_s;
        return aPara(*m, loc);
    }
    if (const auto *d = std::get_if<QDate>(&value))
        return d->toString(u"dd.MM.yyyy"_s);
    if (const auto *s = std::get_if<QDateTime>(&value))
        return s->toString(u"dd.MM.yyyy HH:mm"_s);
    // An empty cell (monostate) gives empty text.
    return {};
}

namespace {

QString csvField(const QString &text)
{
    // Quotes only when the text holds the separator, a quote or a line break, doubling inner
    // quotes: a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString q = text;
    q.replace(u"\""_s, u"\"\""_s);
    return u'"' + q + u'"';
}

QString csvValue(const ReportValue &value, ReportColumn::Kind kind)
{
    if (const auto *m = std::get_if<Money>(&value)) {
        const QChar point = displayLocale().decimalPoint().at(0);
        // Rates keep every decimal of toSql and amounts keep two. Both use the display decimal
        // point, so a spreadsheet set to that locale reads them as numbers.
        if (kind == ReportColumn::Rate)
            return m->toSql().replace(u'.', point);
        return m->toFixed2(point);
    }
    QString text = ReportTable::display(value, kind);
    // A name typed as "=..." must stay text when a spreadsheet opens the file, not run as a formula.
    if (std::holds_alternative<QString>(value) && !text.isEmpty() &&
        QStringView(u"=+-@").contains(text.at(0)))
        text.prepend(u'\'');
    return text;
}

} // namespace

bool ReportTable::writeCsv(const QString &path, QString *error) const
{
    // QSaveFile replaces `path` only on commit, so a failed write leaves any earlier file as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = u"Dosya yazılamadı: %1"_s.arg(path);
        return false;
    }
    // The byte-order mark goes first so that spreadsheet programs read the file as UTF-8.
    QString out = QString(QChar(0xFEFF));
    auto line = [&](const QList<ReportValue> &cells) {
        QStringList parts;
        // Every line has exactly columns.size() fields: missing cells are written empty and extra
        // cells are dropped.
        for (int c = 0; c < columns.size(); ++c)
            parts << csvField(c < cells.size() ? csvValue(cells.at(c), columns.at(c).kind) : QString());
        out += parts.join(u';') + u"\r\n"_s;
    };
    QList<ReportValue> head;
    for (const ReportColumn &c : columns)
        head << c.title;
    line(head);
    for (const ReportSection &s : sections) {
        // A section heading gets a line of its own, with the text in the first column.
        if (!s.heading.isEmpty())
            line({s.heading});
        for (const ReportRow &r : s.rows)
            line(r.cells);
    }
    // Totals come after all sections, in the same column layout.
    for (const ReportRow &r : totals)
        line(r.cells);
    f.write(out.toUtf8());
    if (!f.commit()) {
        if (error)
            *error = u"Dosya yazılamadı: %1"_s.arg(path);
        return false;
    }
    return true;
}

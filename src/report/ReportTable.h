#pragma once

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

using namespace Qt::StringLiterals;

// What a cell of a report holds: nothing, text, an amount, a date or a time stamp. The painter
// shows each in its display form; the spreadsheet keeps amounts as numbers and dates as dates.
using ReportValue = std::variant<std::monostate, QString, Money, QDate, QDateTime>;

struct ReportColumn
{
    enum Kind { Text, Amount, Date, Stamp, Rate };
    QString title;
    Kind kind = Text;
    int width = 10; // share of the line, in the same unit for every column
};

struct ReportRow
{
    enum Style { Normal, Heading, Subtotal, Total };
    Style style = Normal;
    QList<ReportValue> cells;
};

// A group of rows: one account of a statement run, one cash box of the cash book. A group
// marked newPage starts on a fresh page.
struct ReportSection
{
    QString heading;
    bool newPage = false;
    QList<ReportRow> rows;
};

// A picture of a report's figures, described without any painting: the painter turns it into a
// chart above the table on the first page. Values of one chart share one currency (`unit`).
struct ReportChart
{
    enum Kind {
        None,
        Bars,        // one bar per category, each series a bar beside the others
        StackedBars, // one column per category, the series stacked in it
        Line,        // one value per day of `days`, a balance that holds until the next day
    };
    struct Series
    {
        QString name;
        QList<Money> values; // one per category (bars) or per day (line)
    };
    Kind kind = None;
    QString title;
    QString unit;
    QStringList categories;
    QList<QDate> days;
    QList<Series> series;

    bool isEmpty() const { return kind == None || series.isEmpty(); }
};

// A finished report as rows and columns, without any widget: the painter, the spreadsheet and
// the csv file read it alike.
struct ReportTable
{
    QString name;           // "kasa-defteri"
    QString title;          // "KASA DEFTERİ"
    QStringList conditions; // "Tarih: 01.12.2026 - 31.12.2026"
    QList<ReportColumn> columns;
    QList<ReportSection> sections;
    QList<ReportRow> totals; // per currency, never added across currencies
    QStringList notes;       // the rules the figures follow, items left apart
    ReportChart chart;       // none for most reports
    QString ownerName;
    QDateTime printedAt = QDateTime::currentDateTime();

    bool isEmpty() const;
    int rowCount() const;
    QString emptyText() const { return u"Seçilen koşullara uyan kayıt yok."_s; }

    // The display form of a value: amounts grouped with two decimals, rates with four.
    static QString display(const ReportValue &value, ReportColumn::Kind kind);
    // Semicolon-separated, UTF-8 with a byte-order mark, amounts with the display decimal
    // point and no grouping, dates as dd.MM.yyyy. False with *error set when not written.
    bool writeCsv(const QString &path, QString *error = nullptr) const;
};

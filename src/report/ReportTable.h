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

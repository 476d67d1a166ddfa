#pragma once

#include "data/Money.h"
#include "print/Report.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

using namespace Qt::StringLiterals;

class QPainter;
class ResultSet;

// The printed statement of one account: A4 portrait with 10 mm margins; on every page the
// title, the card lines and the column headings, then the movements in the statement's order
// (newest first) with every other line on light grey, the totals after the last movement,
// and a footer with the program name, "Sayfa: n/m" and the print date and time. The same
// page painting feeds the print preview, the printer, PDF and images; the .xlsx export writes
// the same rows with the amounts as numbers.
class ExtreReport : public Report
{
public:
    struct Satir
    {
        QString zaman; // the stored time stamp text
        QString ack;
        Money borc, alck, kalan;
    };

    QString title;                                // "CARİ HESAP EXTRESİ (TL)"
    QList<QPair<QString, QString>> kartSatirlari; // ("HESAP KODU", "C1") …
    QString borcBaslik = u"BORÇ"_s;
    QString alckBaslik = u"ALACAK"_s;
    QList<Satir> satirlar;
    QDateTime yazimZamani = QDateTime::currentDateTime();

    // The rows of a statement list (SELECTED, TS, KALAN, … ZAMAN, BORC, ALCK, ACK) in its order.
    void setSatirlar(const ResultSet &list);

    Money toplamBorc() const;
    Money toplamAlck() const;

    int pageCount() const override;
    void paintPage(QPainter &painter, int page) const override;

    bool writePdf(const QString &path) const;
    // One image per page: the first at `path`, later ones with "-2", "-3" … before the suffix.
    // The format follows the suffix (png, jpg). Returns the files written, empty on failure.
    QStringList writeImages(const QString &path, int dpi = 150) const;
    bool hasXlsx() const override { return true; }
    bool writeXlsx(const QString &path, QString *error = nullptr) const override;
    QString documentName() const override { return title; }

    // Amounts as printed: digit grouping, two decimals; zero as "0,00".
    static QString tutar(Money value);

private:
    struct Sayfa
    {
        int first = 0;
        int count = 0;
        bool toplam = false;
    };
    QList<Sayfa> pages() const;
    int headerHeight() const;
};

#pragma once

#include "rates/Bulletin.h"
#include "rates/RateBook.h"

#include <QSet>

// One currency of a bulletin as the book would keep it.
struct ImportLine
{
    enum class Durum {
        Yeni,     // the book has no rate of the currency on that day
        Ayni,     // the book holds the same rates
        Farkli,   // the book holds other rates for that day
        Tanimsiz, // the book does not define the currency: offered, never added unasked
        Bos,      // the bulletin gives no rate for it
    };
    QString code;
    QString name; // the bulletin's (or the book's for the lira)
    Money alis;   // local-currency units per unit; zero when the bulletin has none
    Money satis;
    Durum durum = Durum::Yeni;
    std::optional<DailyRate> stored; // the book's row of that day
};

// What storing a bulletin in the open book would do. The bulletin is quoted in Turkish lira;
// with another local currency every rate is taken through the lira (converted = true): buying
// = the currency's buying ÷ the local currency's selling, selling = its selling ÷ the local
// currency's buying, and the lira itself becomes a foreign currency (buying 1 ÷ the local's
// selling). That needs the lira defined in the book ("TL" or "TRY") and the local currency in
// the bulletin; otherwise `error` says why and nothing can be stored.
struct ImportPlan
{
    QDate date;
    QString local;
    bool converted = false;
    QList<ImportLine> lines;
    QString error;
    QString note() const; // the line the screen shows about the conversion, if any
};

class BulletinImport
{
public:
    BulletinImport() = delete;

    // The codes that name the Turkish lira in a book.
    static bool isLira(const QString &code) { return code == u"TL" || code == u"TRY"; }

    // The plan from what the book holds: its currencies, its local one, its rows of that day.
    static ImportPlan plan(const Bulletin &bulletin);
    // The same from given facts (tests, veza-admin's listing).
    static ImportPlan plan(const Bulletin &bulletin, const QList<std::pair<QString, QString>> &bookCurrencies,
                           const QString &local, const QList<DailyRate> &storedThatDay);

    // Stores the chosen lines of the plan as one unit: the rates of `codes` (defined currencies
    // whose rates differ or are new); a side the bulletin lacks keeps what the book holds.
    // Undefined codes listed in `define` are first added to the currency table with the
    // bulletin's name. Returns how many currencies' rates were written. Throws DbError.
    static int store(const ImportPlan &plan, const QSet<QString> &codes, const QSet<QString> &define = {});
    // The codes a plain "store" takes: every defined currency that is new or differs.
    static QSet<QString> defaultChoice(const ImportPlan &plan);

    // a ÷ b on four-decimal rates, rounded half away from zero to four decimals; zero when b is.
    static Money divide(Money a, Money b);
};

#pragma once

#include "codes/IslemKodlari.h"
#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One day's rates of one currency as the book keeps them: local-currency units per unit of the
// currency, four decimals. A side the book does not know is zero.
struct DailyRate
{
    QString code;
    QDate date;
    Money alis;  // buying rate: foreign money coming into the business
    Money satis; // selling rate: foreign money going out
    Money side(KurYonu kur) const { return kur == KurYonu::Alis ? alis : satis; }
    bool operator==(const DailyRate &) const = default;
};

// What the main menu shows of the rates, read in one request: the latest row of every currency,
// and the rate in force on a day for each side.
struct RateOverview
{
    QList<DailyRate> latest; // as RateBook::latestRates()
    QHash<QString, DailyRate> alis, satis;
    // As RateBook::rateInForce(code, date, side) for the overview's date.
    std::optional<DailyRate> inForce(const QString &code, KurYonu side) const;
};

// The daily rates of the open book (doviz table), on whichever back-end is selected: reading
// the rate in force on a date, and writing one row per currency and day. Reads and writes raise
// DbError like every model.
class RateBook
{
public:
    RateBook() = delete;

    // The rate of `code` in force on `date`: the row of the latest day on or before that date,
    // both sides as stored (a side not known is zero). Nothing when the book holds no rate of
    // the currency on or before the date. Reports and vouchers value foreign money with this.
    static std::optional<DailyRate> rateInForce(const QString &code, const QDate &date);
    // The same for one side: the latest day on or before `date` on which that side is known
    // (a day with only a selling rate is passed over for the buying one). The returned row is
    // that day's, so its other side may be zero.
    static std::optional<DailyRate> rateInForce(const QString &code, const QDate &date, KurYonu side);

    // The row of exactly that day, if any.
    static std::optional<DailyRate> rateOn(const QString &code, const QDate &date);
    // Rows between two days (both included), one currency or all when `code` is empty, newest
    // first.
    static QList<DailyRate> ratesBetween(const QDate &from, const QDate &to, const QString &code = {});
    // The latest row of every currency that has one, by code.
    static QList<DailyRate> latestRates();
    // latestRates() and the rates in force on `date`, in one request.
    static RateOverview overview(const QDate &date);

    // Keeps the day's rates of a currency: the day's row is changed, or made when there is none.
    // A zero side is stored as not known. Both zero removes the day's row. Rates must not be
    // negative (DbError).
    static void setRate(const QString &code, const QDate &date, Money alis, Money satis);
    // Changes one side of the day's row, keeping the other as stored.
    static void setRateSide(const QString &code, const QDate &date, KurYonu side, Money value);
    // Removes the day's row; false when there was none.
    static bool removeRate(const QString &code, const QDate &date);
    // How many rows name the currency.
    static int countFor(const QString &code);

    // The weekday before `day` (Friday for a Monday, a Saturday or a Sunday). Public holidays are
    // not known.
    static QDate previousWeekday(const QDate &day);
    // The weekday `count` weekdays before `day` (Monday to Friday; the previous weekday for 1).
    static QDate weekdaysBefore(const QDate &day, int count);
    // Whether a rate of `rateDate` is older than the previous weekday of `today`: a working day
    // has passed without a new one.
    static bool isStale(const QDate &rateDate, const QDate &today);
};

/*
 * Reads and writes daily exchange rates through the TOdmDoviz model, aiming at one row per
 * currency and day. Among several rows of one day, the readers keep either the row with the
 * highest Id or the one the query lists first. They turn a side the model marks unknown into zero
 * Money, and the writers turn zero back into an unknown side. setRate() keeps one row a day by
 * deleting the extra rows inside a WriteUnit, and setRateSide() and removeRate() are built on it.
 * The weekday helpers decide when a rate is stale.
 */
#include "rates/RateBook.h"

#include "data/DbError.h"
#include "data/ResultSet.h"
#include "ledger/TOdmDoviz.h"
#include "posting/WriteUnit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The current row of the model; of several rows of one day (a book written by hand or by
// another program), the one added last.
std::optional<DailyRate> newestRow(TOdmDoviz &m)
{
    // A later date replaces the best row, and on the same date a larger or equal Id does, so the
    // result does not depend on the order of the rows.
    std::optional<DailyRate> best;
    qint64 bestId = -1;
    for (m.First(); m.NotEof(); m.Next()) {
        const QDate day = m.Tarih();
        if (!day.isValid())
            continue;
        if (best && (day < best->date || (day == best->date && m.Id() < bestId)))
            continue;
        best = DailyRate{m.ParaBirimi(), day, m.AlisBilinir() ? m.Alis() : Money(),
                         m.SatisBilinir() ? m.Satis() : Money()};
        bestId = m.Id();
    }
    return best;
}

// Zero or less is written as an unknown side, matching the readers' zero.
std::optional<Money> known(Money value)
{
    return value > Money() ? std::optional<Money>(value) : std::nullopt;
}

// Zero passes because zero stands for an unknown side.
void requireRate(Money value)
{
    if (value.isNegative())
        throw DbError(u"Döviz kuru eksi olamaz: %1"_s.arg(aBF(value)));
}

} // namespace

std::optional<DailyRate> RateBook::rateInForce(const QString &code, const QDate &date)
{
    if (code.isEmpty() || !date.isValid())
        return std::nullopt;
    TOdmDoviz m;
    m.GetInForce(code, date);
    return newestRow(m);
}

std::optional<DailyRate> RateBook::rateInForce(const QString &code, const QDate &date, KurYonu side)
{
    if (code.isEmpty() || !date.isValid())
        return std::nullopt;
    TOdmDoviz m;
    m.GetInForce(code, date, side == KurYonu::Alis ? u"alis"_s : u"satis"_s);
    std::optional<DailyRate> r = newestRow(m);
    // A newest row whose asked side is zero does not count as a rate in force for that side.
    if (r && r->side(side).isZero())
        return std::nullopt;
    return r;
}

std::optional<DailyRate> RateBook::rateOn(const QString &code, const QDate &date)
{
    TOdmDoviz m;
    m.GetOnDay(code, date);
    return newestRow(m);
}

QList<DailyRate> RateBook::ratesBetween(const QDate &from, const QDate &to, const QString &code)
{
    TOdmDoviz m;
    m.GetBetween(code, from, to);
    QList<DailyRate> out;
    for (m.First(); m.NotEof(); m.Next()) {
        const QDate day = m.Tarih();
        if (!day.isValid())
            continue;
        // Of two rows of one currency and day the one listed first (the newest zaman) stands.
        bool seen = false;
        for (const DailyRate &r : out)
            seen = seen || (r.code == m.ParaBirimi() && r.date == day);
        if (!seen)
            out << DailyRate{m.ParaBirimi(), day, m.AlisBilinir() ? m.Alis() : Money(),
                             m.SatisBilinir() ? m.Satis() : Money()};
    }
    return out;
}

QList<DailyRate> RateBook::latestRates()
{
    TOdmDoviz m;
    m.GetLatest();
    QList<DailyRate> out;
    for (m.First(); m.NotEof(); m.Next()) {
        const QDate day = m.Tarih();
        if (!day.isValid())
            continue;
        const DailyRate r{m.ParaBirimi(), day, m.AlisBilinir() ? m.Alis() : Money(),
                          m.SatisBilinir() ? m.Satis() : Money()};
        // Compares only with the previous entry, so it relies on the model listing the rows of one
        // currency next to each other.
        if (!out.isEmpty() && out.last().code == r.code)
            continue; // two rows of the latest day: the first listed stands
        out << r;
    }
    return out;
}

std::optional<DailyRate> RateOverview::inForce(const QString &code, KurYonu side) const
{
    const QHash<QString, DailyRate> &rows = side == KurYonu::Alis ? alis : satis;
    const auto it = rows.constFind(code);
    return it == rows.constEnd() ? std::nullopt : std::optional<DailyRate>(*it);
}

RateOverview RateBook::overview(const QDate &date)
{
    TOdmDoviz m;
    const ResultSet rs = m.GetOverview(date);
    // Of several rows of one currency and day, the one added last stands, as in rateInForce().
    QHash<QString, qint64> latestId, alisId, satisId;
    QHash<QString, DailyRate> latest;
    RateOverview out;
    // Columns: 0 id, 1 kind, 2 code, 3 zaman, 4 and 5 the two sides. Kind 0 feeds the latest list,
    // 1 the buying map and any other value the selling map.
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString zaman = rs.text(r, 3);
        // The day is the first ten characters of zaman read as yyyy-MM-dd; rows that do not parse
        // are dropped.
        const QDate day = QDate::fromString(zaman.left(10), u"yyyy-MM-dd"_s);
        if (!day.isValid())
            continue;
        const auto side = [&](int col) {
            // Both NULL and non-positive amounts become zero, as in the other readers.
            const Money v = rs.isNull(r, col) ? Money() : rs.money(r, col);
            return v > Money() ? v : Money();
        };
        const DailyRate rate{rs.text(r, 2), day, side(4), side(5)};
        const qint64 id = rs.integer(r, 0);
        const int kind = int(rs.integer(r, 1));
        QHash<QString, DailyRate> &rows = kind == 0 ? latest : kind == 1 ? out.alis : out.satis;
        QHash<QString, qint64> &ids = kind == 0 ? latestId : kind == 1 ? alisId : satisId;
        const auto seen = rows.constFind(rate.code);
        if (seen != rows.constEnd() && (day < seen->date || (day == seen->date && id < ids.value(rate.code))))
            continue;
        rows.insert(rate.code, rate);
        ids.insert(rate.code, id);
    }
    // QHash order is arbitrary, so the latest list is sorted by code.
    out.latest = latest.values();
    std::sort(out.latest.begin(), out.latest.end(),
              [](const DailyRate &a, const DailyRate &b) { return a.code < b.code; });
    return out;
}

void RateBook::setRate(const QString &code, const QDate &date, Money alis, Money satis)
{
    requireRate(alis);
    requireRate(satis);
    if (code.isEmpty() || !date.isValid())
        throw DbError(u"Döviz kuru için para birimi ve tarih gerekli."_s);
    // Reading the ids, the deletes and the write all happen inside one unit, committed at the end.
    WriteUnit unit;
    TOdmDoviz m;
    m.GetOnDay(code, date);
    QList<qint64> ids;
    for (m.First(); m.NotEof(); m.Next())
        ids << m.Id();
    // Sorted so that the last id, the newest, is the row that keeps the rates.
    std::sort(ids.begin(), ids.end());
    // Both sides zero removes every row of the day instead of storing an empty row.
    if (alis.isZero() && satis.isZero()) {
        for (qint64 id : ids)
            m.deleteById(id);
    } else if (ids.isEmpty()) {
        // A new row is stamped with the start of the day.
        m.KayitEkle(code, TOdmDoviz::dayStart(date), known(alis), known(satis));
    } else {
        // One row a day: extra rows of the day go, the last added takes the rates.
        for (qsizetype i = 0; i + 1 < ids.size(); ++i)
            m.deleteById(ids.at(i));
        m.KayitDuzelt(ids.last(), known(alis), known(satis));
    }
    unit.commit();
}

void RateBook::setRateSide(const QString &code, const QDate &date, KurYonu side, Money value)
{
    // Reads the day's row first so the other side is kept; zeroing a side whose other side is
    // already zero removes the row.
    const std::optional<DailyRate> day = rateOn(code, date);
    Money alis = day ? day->alis : Money();
    Money satis = day ? day->satis : Money();
    (side == KurYonu::Alis ? alis : satis) = value;
    setRate(code, date, alis, satis);
}

bool RateBook::removeRate(const QString &code, const QDate &date)
{
    // Returns false without writing when the day has no row.
    if (!rateOn(code, date))
        return false;
    setRate(code, date, Money(), Money());
    return true;
}

int RateBook::countFor(const QString &code)
{
    TOdmDoviz m;
    return m.countFor(code);
}

QDate RateBook::previousWeekday(const QDate &day)
{
    // Skips weekends only, not holidays: from a Monday this gives the Friday before.
    QDate d = day.addDays(-1);
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

QDate RateBook::weekdaysBefore(const QDate &day, int count)
{
    QDate d = day;
    for (int i = 0; i < count; ++i)
        d = previousWeekday(d);
    return d;
}

bool RateBook::isStale(const QDate &rateDate, const QDate &today)
{
    // On a Monday, Friday's rate is current and Thursday's is stale; a rate without a valid date
    // is always stale.
    return !rateDate.isValid() || rateDate < previousWeekday(today);
}

/*
 * Holds the counting rules behind the reports, with no database. yaslandir ages an account's open
 * debts: it sums the paying side into one pool, lets that pool clear the debts oldest first, and
 * files each remainder with bucketOf. bucketTitle gives the heading for the same bucket index.
 * degerle values a foreign amount in the local currency by a given rate.
 */
#include "report/ReportRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReportRules {

int bucketOf(int days)
{
    // Upper bounds are inclusive: 30 days is bucket 0, 31 is bucket 1, 90 is bucket 2 and 91 is
    // bucket 3. Negative days, from a debt dated after the reference day, fall in bucket 0.
    if (days <= 30)
        return 0;
    if (days <= 60)
        return 1;
    if (days <= 90)
        return 2;
    return 3;
}

QString bucketTitle(int bucket)
{
    static const char16_t *titles[] = {u"0-30 GÜN", u"31-60 GÜN", u"61-90 GÜN", u"90+ GÜN"};
    // Out-of-range indexes are clamped, so -1 reads as the first title and 7 as the last.
    return QString::fromUtf16(titles[std::clamp(bucket, 0, BucketCount - 1)]);
}

Money Yaslandirma::toplam() const
{
    Money t;
    for (const Money &m : dilim)
        t += m;
    return t;
}

Yaslandirma yaslandir(const QList<Hareket> &hareketler, const QDate &at, bool borclar)
{
    struct Borc
    {
        QDate tarih;
        Money kalan;
    };
    QList<Borc> borcList;
    Money odenen;
    Yaslandirma y;
    for (const Hareket &h : hareketler) {
        // A movement with an invalid date is always counted.
        if (h.tarih.isValid() && h.tarih > at)
            continue;
        y.bakiye += h.borc - h.alck;
        // For payables the roles swap: credits are the debts and debits pay them.
        const Money borc = borclar ? h.borc : h.alck;
        const Money odeme = borclar ? h.alck : h.borc;
        // A negative amount on one side is the other side's.
        if (borc.isNegative())
            odenen -= borc;
        else if (!borc.isZero())
            borcList.push_back({h.tarih, borc});
        if (odeme.isNegative())
            borcList.push_back({h.tarih, -odeme});
        else
            odenen += odeme;
    }
    // stable_sort keeps same-day debts in input order. Payments form a single pool, so their own
    // dates never matter.
    std::stable_sort(borcList.begin(), borcList.end(),
                     [](const Borc &a, const Borc &b) { return a.tarih < b.tarih; });
    // Example: debts of 100 on day 1 and 50 on day 40 against payments of 120. The first debt is
    // cleared and 30 of the second stays open, aged from day 40. Any payment left over is dropped.
    for (Borc &b : borcList) {
        const Money pay = std::min(b.kalan, odenen);
        b.kalan -= pay;
        odenen -= pay;
        if (b.kalan.isZero())
            continue;
        // A debt without a valid date counts as 100000 days old, so it lands in the last bucket.
        const int days = b.tarih.isValid() ? int(b.tarih.daysTo(at)) : 100000;
        y.dilim[size_t(bucketOf(days))] += b.kalan;
    }
    return y;
}

KurYonu kurYonuOf(Money amount)
{
    return amount.isNegative() ? KurYonu::Satis : KurYonu::Alis;
}

Deger degerle(const QString &pb, Money tutar, const QString &yerelPb, std::optional<Money> kur,
              const QDate &kurTarihi)
{
    Deger d;
    d.pb = pb;
    d.tutar = tutar;
    // The local currency needs no rate, so yerel is the amount itself with no rounding.
    if (pb == yerelPb) {
        d.kur = Money::fromWhole(1);
        d.yerel = tutar;
        return d;
    }
    // A missing, zero or negative rate leaves kur and yerel empty, so the amount shows as
    // unvalued.
    if (!kur || kur->isZero() || kur->isNegative())
        return d;
    d.kur = kur;
    d.kurTarihi = kurTarihi;
    // Cut to four decimals first, so that the one rounding to kuruş sees the exact product: rounded
    // to the nearest four, 42331.48495 would become 42331.4850 and then round up a kuruş.
    if (const auto v = tutar.multipliedBy(*kur, Money::Rounding::TowardZero))
        d.yerel = v->roundedToCents();
    return d;
}

} // namespace ReportRules

#pragma once

#include "codes/IslemKodlari.h"
#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The rules the reports count by, without any database: aging of an account's debts and the
// valuing of foreign money in the local currency.
namespace ReportRules {

struct Hareket
{
    QDate tarih;
    Money borc;
    Money alck;
};

// 0–30, 31–60, 61–90 and over 90 days.
inline constexpr int BucketCount = 4;
int bucketOf(int days);
QString bucketTitle(int bucket);

struct Yaslandirma
{
    Money bakiye;                           // borc - alck of the movements up to the date
    std::array<Money, BucketCount> dilim{}; // what is still open, by age
    Money toplam() const;
};

// The open debts of an account at `at`, by age: every debit (for payables, every credit) is a
// debt of its day, every movement of the other side pays the oldest debts first, whatever its
// own date. Movements after `at` are not counted. When the other side exceeds the debts the
// account owes nothing on this side and every bucket is zero; otherwise the buckets add up to
// the balance (its opposite for payables).
Yaslandirma yaslandir(const QList<Hareket> &hareketler, const QDate &at, bool borclar = true);

// Which rate values an amount: the buying one for what the business holds or is owed
// (positive), the selling one for what it owes (negative).
KurYonu kurYonuOf(Money amount);

struct Deger
{
    QString pb;
    Money tutar;              // in its own currency
    std::optional<Money> kur; // none: no rate known (never guessed)
    QDate kurTarihi;
    std::optional<Money> yerel; // in the local currency, rounded to kuruş
};

// Values an amount of `pb` by `kur` (local units per unit). The local currency is itself at 1.
Deger degerle(const QString &pb, Money tutar, const QString &yerelPb, std::optional<Money> kur,
              const QDate &kurTarihi = {});

} // namespace ReportRules

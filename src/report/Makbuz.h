#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What a collection or payment receipt states, read from the saved operation on either
// back-end: the account, the amount in its currency and in words, the cash box or bank account
// it went through, with the amount there when that is in another currency.
struct Makbuz
{
    QString sahip; // the owner's name
    QDateTime zaman;
    int islem = 0; // CariTahsilat or CariOdeme
    QString hesapKod, hesapAdi, pb;
    Money tutar;        // in the account's currency
    QString karsiHesap; // "Kasa TL", "Banka B1"
    QString karsiPb;
    Money karsiTutar; // in the counter-account's currency
    QString ack;

    bool tahsilat() const;
    QString baslik() const; // "TAHSİLAT MAKBUZU", "ÖDEME MAKBUZU"
    bool cevrimVar() const { return !karsiPb.isEmpty() && karsiPb != pb; }
    QString yaziyla() const;

    // The receipt of the collection or payment record `id` (carislem); nothing when there is no
    // such record or it is of another kind. Raises DbError.
    static std::optional<Makbuz> oku(qint64 id);
};

#pragma once

#include "data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One currency of the central bank's daily bulletin: the Forex pair for ONE unit of the
// currency (a rate quoted per 100 yen is divided by its Unit and rounded to four decimals,
// half away from zero), in Turkish lira. A rate the bulletin leaves empty is zero. Banknote
// rates are not read.
struct BulletinRate
{
    QString code; // CurrencyCode, blanks trimmed, upper case
    QString name; // Isim (Turkish), blanks trimmed
    int unit = 1; // the bulletin's Unit, already divided out of the rates
    Money forexBuying;
    Money forexSelling;
};

// The daily exchange-rate bulletin of the Turkish central bank (the layout of today.xml and of
// its archive): the day it is for, its number, and its currencies in the bulletin's order.
struct Bulletin
{
    QDate date;     // Tarih="dd.MM.yyyy"
    QString number; // Bulten_No
    QList<BulletinRate> rates;
    // Lines about what was passed over (a rate that is no number, a currency without a code).
    QStringList notes;

    const BulletinRate *find(const QString &code) const;
};

// Reads a bulletin. Nothing, with a Turkish reason in `error`, when the text is not one (not
// XML, another root element, no valid date, no currency with a rate).
std::optional<Bulletin> parseBulletin(const QByteArray &xml, QString *error);

// The largest answer read as a bulletin; the real one is a few kilobytes.
inline constexpr qint64 kBulletinMaxBytes = 2 * 1024 * 1024;

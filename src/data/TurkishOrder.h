#pragma once

#include <QString>
#include <QStringView>

// Turkish alphabetical order, without regard to case: a b c ç d e f g ğ h ı i j k l m n o ö p
// (q) r s ş t u ü v (w x) y z, with the Turkish pairs I/ı and İ/i. Digits come before letters,
// other characters by their code. What the lists sort their text columns by.
class TurkishOrder
{
public:
    TurkishOrder() = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`; texts that differ only
    // in case compare equal.
    static int compare(QStringView a, QStringView b);
    // A text whose code-point order is the Turkish order of `text` (for sorting many rows).
    static QString sortKey(QStringView text);
};

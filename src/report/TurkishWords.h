#pragma once

#include "data/Money.h"

#include <QString>

using namespace Qt::StringLiterals;

// Amounts written out in Turkish words, as a receipt states them.
namespace TurkishWords {

// 176 → "yüz yetmiş altı", 1000 → "bin", 0 → "sıfır", -5 → "eksi beş".
QString number(qint64 value);
// 176,82 TL → "yüz yetmiş altı TL seksen iki kuruş"; the hundredths are named "kuruş" for the
// Turkish lira and "sent" for any other currency; none are said when they are zero.
QString amount(Money value, const QString &currency = u"TL"_s);

} // namespace TurkishWords

/*
 * Spells whole numbers and money amounts in Turkish words. ucBasamak spells one group of three
 * digits. number splits the magnitude into such groups from the lowest up and adds the scale word
 * of each nonzero group. amount rounds to cents and spells the whole part and the hundredths
 * separately.
 */
#include "report/TurkishWords.h"

#include "rates/BulletinImport.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace TurkishWords {

namespace {

const char16_t *const kBirler[] = {u"",    u"bir",  u"iki",  u"üç",    u"dört",
                                   u"beş", u"altı", u"yedi", u"sekiz", u"dokuz"};
const char16_t *const kOnlar[] = {u"",     u"on",     u"yirmi",  u"otuz",   u"kırk",
                                  u"elli", u"altmış", u"yetmiş", u"seksen", u"doksan"};
const char16_t *const kBuyukler[] = {u"",        u"bin",       u"milyon",   u"milyar",
                                     u"trilyon", u"katrilyon", u"kentilyon"};

// 1..999; "bir" is not said before "yüz".
QStringList ucBasamak(int n)
{
    QStringList w;
    // Example 176: yuz 1, on 7 and bir 6 give "yüz yetmiş altı"; 200 gives "iki yüz".
    const int yuz = n / 100;
    const int on = (n / 10) % 10;
    const int bir = n % 10;
    if (yuz > 1)
        w << QString::fromUtf16(kBirler[yuz]);
    if (yuz > 0)
        w << u"yüz"_s;
    if (on > 0)
        w << QString::fromUtf16(kOnlar[on]);
    if (bir > 0)
        w << QString::fromUtf16(kBirler[bir]);
    return w;
}

} // namespace

QString number(qint64 value)
{
    if (value == 0)
        return u"sıfır"_s;
    // The magnitude as unsigned, so the smallest value has one too.
    quint64 rest = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QList<QStringList> groups;
    int power = 0;
    // Example 1001000: the low group 0 is skipped, 1 at power 1 gives "bin" and 1 at power 2 gives
    // "bir milyon", so the result is "bir milyon bin".
    while (rest > 0) {
        const int part = int(rest % 1000);
        rest /= 1000;
        if (part > 0) {
            QStringList w;
            // One thousand is "bin", not "bir bin"; a million is "bir milyon".
            if (!(power == 1 && part == 1))
                w = ucBasamak(part);
            // Only groups from the thousands up take a scale word.
            if (power > 0)
                w << QString::fromUtf16(kBuyukler[power]);
            groups.prepend(w);
        }
        ++power;
    }
    QStringList all;
    if (value < 0)
        all << u"eksi"_s;
    for (const QStringList &g : groups)
        all << g;
    return all.join(u' ');
}

QString amount(Money value, const QString &currency)
{
    const Money cents = value.roundedToCents();
    const qint64 units = cents.units() / 100; // hundredths
    const bool negative = units < 0;
    // number receives only the magnitude, so "eksi" is said once, from the prefix.
    const qint64 abs = negative ? -units : units;
    // Example 176,82: abs 17682 gives whole 176 and frac 82.
    const qint64 whole = abs / 100;
    const qint64 frac = abs % 100;
    QString out;
    if (negative)
        out = u"eksi "_s;
    // Zero whole units are said only when there are no hundredths either: 0,00 gives "sıfır TL"
    // and 0,45 gives only "kırk beş kuruş".
    if (whole > 0 || frac == 0)
        out += number(whole) + u' ' + currency;
    if (frac > 0) {
        if (whole > 0)
            out += u' ';
        out += number(frac) + u' ' + (BulletinImport::isLira(currency) ? u"kuruş"_s : u"sent"_s);
    }
    return out;
}

} // namespace TurkishWords

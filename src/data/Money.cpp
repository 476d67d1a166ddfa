/*
 * Implements Money's conversions: exact rescaling of database integers, strict parsing of SQL and
 * locale texts, exact multiply-divide with a single rounding, and the SQL, fixed and grouped
 * display texts. parsePlain serves both parsers, which differ only in their separators and in
 * whether grouping is allowed. Every display form rounds the magnitude half away from zero through
 * roundedMagnitude and adds the sign afterwards. displayLocale supplies the separators unless
 * setDisplayLocale has set an override.
 */
#include "data/Money.h"

#include <QLocale>

#include <limits>

Money Money::fromScaled(qint64 value, int scale)
{
    // scale is a power of ten exponent; NUMERIC columns carry 0 to -4 here.
    qint64 v = value;
    // Money counts in units of 10^-4, so the value is multiplied by ten 4 + scale times, or
    // divided when that number is negative. (12345, -2) has shift 2 and gives 1234500 units, that
    // is 123.45. Division cuts toward zero.
    const int shift = 4 + scale;
    for (int i = 0; i < shift; ++i)
        v *= 10;
    for (int i = 0; i < -shift; ++i)
        v /= 10;
    return Money(v);
}

// Digits with an optional sign, one decimal point and, where allowed, group separators
// that stand every three digits of the whole part ("1.234,56"; "1234.56" in Turkish is refused).
static std::optional<Money> parsePlain(const QString &text, QChar decimalPoint, QChar group, bool allowGroup)
{
    // Surrounding spaces are ignored, and an empty or all-blank text is refused.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    // A sign is taken only as the first character. A sign with no digits is refused further down.
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        i = 1;
    }
    qint64 whole = 0;
    qint64 frac = 0;
    int fracDigits = 0;
    int wholeDigits = 0;
    int digitsSinceGroup = -1; // -1: no group separator seen yet
    bool inFrac = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            const int d = c.unicode() - u'0';
            if (inFrac) {
                // A fifth decimal is refused, not rounded: "0.12345" gives nothing.
                if (fracDigits >= 4)
                    return std::nullopt; // more precision than the money type holds
                frac = frac * 10 + d;
                ++fracDigits;
            } else {
                // The overflow builtins refuse a whole part beyond qint64 instead of letting it
                // wrap.
                if (__builtin_mul_overflow(whole, qint64(10), &whole) ||
                    __builtin_add_overflow(whole, d, &whole))
                    return std::nullopt;
                ++wholeDigits;
                // After a group separator, no more than three digits may follow before the next
                // separator, the point or the end.
                if (digitsSinceGroup >= 0 && ++digitsSinceGroup > 3)
                    return std::nullopt;
            }
        } else if (c == decimalPoint && !inFrac) {
            // A point that follows a group must come after exactly three digits, so "1.23,4" is
            // refused in Turkish.
            if (digitsSinceGroup >= 0 && digitsSinceGroup != 3)
                return std::nullopt;
            inFrac = true;
        } else if (allowGroup && c == group && !inFrac) {
            // A group separator needs digits before it, exactly three digits in the previous
            // group, and at most three digits before the first separator. In Turkish
            // "12.345.678,9" passes and "1234.567" is refused.
            if (wholeDigits == 0 || (digitsSinceGroup >= 0 && digitsSinceGroup != 3) ||
                (digitsSinceGroup < 0 && wholeDigits > 3))
                return std::nullopt;
            digitsSinceGroup = 0;
        } else {
            return std::nullopt;
        }
    }
    // Checks the last group when the text ends without a point: in Turkish "1.23" is refused,
    // because '.' is the group separator there.
    if (digitsSinceGroup >= 0 && digitsSinceGroup != 3)
        return std::nullopt;
    // A text with a sign or point but no digits is refused. ".5" and "5." are accepted.
    if (wholeDigits == 0 && fracDigits == 0)
        return std::nullopt;
    // The fraction is padded to four digits: ".5" gives frac 5, which becomes 5000 units.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    qint64 units = 0;
    // Computed as a magnitude, whole × 10000 + frac with overflow checks. The sign is applied
    // last, and negating a non-negative qint64 cannot overflow.
    if (__builtin_mul_overflow(whole, Money::Scale, &units) || __builtin_add_overflow(units, frac, &units))
        return std::nullopt;
    return Money::fromUnits(negative ? -units : units);
}

// The product of two counts needs up to 126 bits.
__extension__ using Int128 = __int128;

std::optional<qint64> Money::mulDiv(qint64 a, qint64 b, qint64 c, Rounding rounding)
{
    if (c == 0)
        return std::nullopt;
    // Two qint64 factors give at most 127 bits with the sign, so the 128-bit product is exact.
    const Int128 n = Int128(a) * Int128(b);
    Int128 q = n / c; // toward zero
    const Int128 r = n % c;
    // Twice the remainder's size is compared with the divisor's size. A tie moves q only when q is
    // odd, and the step follows the sign of the true quotient. 7×1÷2 gives q 3, a tie, odd, so 4;
    // 5×1÷2 gives q 2 and stays 2.
    if (rounding == Rounding::HalfEven && r != 0) {
        const Int128 twiceRest = 2 * (r < 0 ? -r : r);
        const Int128 divisor = c < 0 ? -Int128(c) : Int128(c);
        if (twiceRest > divisor || (twiceRest == divisor && q % 2 != 0))
            q += (n < 0) != (c < 0) ? -1 : 1;
    }
    // A quotient outside qint64 gives nothing instead of a truncated value.
    if (q > Int128(std::numeric_limits<qint64>::max()) || q < Int128(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(q);
}

std::optional<Money> Money::multipliedBy(Money rate, Rounding rounding) const
{
    // Both operands are in 10^-4 units, so the product is in 10^-8 units and dividing by Scale
    // brings it back: 2.5 × 1.2 is 25000 × 12000 ÷ 10000 = 30000, that is 3.
    const auto units = mulDiv(m_units, rate.m_units, Scale, rounding);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::dividedBy(Money rate, Rounding rounding) const
{
    // Multiplying by Scale before dividing keeps the quotient in 10^-4 units. A zero rate gives
    // nothing through mulDiv.
    const auto units = mulDiv(m_units, Scale, rate.m_units, rounding);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::multipliedAndDividedBy(Money mul, Money div, Rounding rounding) const
{
    // The scales of mul and div cancel, so no Scale factor is needed and the amount stays in units
    // with one rounding.
    const auto units = mulDiv(m_units, mul.m_units, div.m_units, rounding);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::parseSql(const QString &text)
{
    // Grouping is switched off, so a comma is refused like any other foreign character.
    return parsePlain(text, u'.', u',', false);
}

std::optional<Money> Money::parseLocale(const QString &text, const QLocale &locale)
{
    // An empty group separator becomes a null QChar, and an empty decimal point falls back to '.'.
    QChar group = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    QChar point = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    return parsePlain(text, point, group, true);
}

QString Money::toSql() const
{
    const bool neg = m_units < 0;
    // Work on the unsigned magnitude so the most negative value does not overflow.
    const quint64 mag = neg ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString s = QString::number(mag / Scale);
    quint64 frac = mag % Scale;
    // The four-digit fraction loses its trailing zeros: 12500 units gives "1.25", and 100000 gives
    // "10" with no point at all.
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    if (neg)
        s.prepend(u'-');
    return s;
}

// Display forms round half away from zero, as the classic format routines do.
static quint64 roundedMagnitude(qint64 units, int decimals)
{
    const quint64 mag = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    quint64 divisor = 1;
    // The divisor is 10^(4 − decimals), which is 100 for two decimals. Adding half of it to the
    // unsigned magnitude rounds half away from zero: 12350 units gives (12350 + 50) / 100 = 124,
    // that is 1.24.
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    return (mag + divisor / 2) / divisor;
}

QString Money::toFixed2(QChar decimalPoint) const
{
    const bool neg = m_units < 0;
    const quint64 cents = roundedMagnitude(m_units, 2);
    QString s =
        QString::number(cents / 100) + decimalPoint + QString::number(cents % 100).rightJustified(2, u'0');
    // The minus sign is dropped when the amount rounds to zero, so −0.004 shows "0.00".
    if (neg && cents != 0)
        s.prepend(u'-');
    return s;
}

static std::optional<QLocale> &localeOverride()
{
    // Stays empty until setDisplayLocale assigns a locale.
    static std::optional<QLocale> loc;
    return loc;
}

QLocale displayLocale()
{
    if (localeOverride())
        return *localeOverride();
    QLocale sys = QLocale::system();
    // A system without a real locale gets Turkish separators.
    if (sys.language() == QLocale::C)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return sys;
}

void setDisplayLocale(const QLocale &locale)
{
    localeOverride() = locale;
}

static QString grouped(Money value, const QLocale &locale, int decimals)
{
    const bool neg = value.isNegative();
    const quint64 shown = roundedMagnitude(value.units(), decimals);
    // An amount that rounds to zero gives an empty text, so 0.004 shows nothing in aPara.
    if (shown == 0)
        return {}; // the zero section of the format is empty
    quint64 pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    QString whole = QString::number(shown / pow);
    const QString group = locale.groupSeparator();
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator) && !group.isEmpty()) {
        // Separators go in from the right every three digits: 1234567 becomes "1.234.567" in
        // Turkish. They are left out when the locale omits group separators.
        for (int pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, group);
    }
    QString s = whole + locale.decimalPoint() + QString::number(shown % pow).rightJustified(decimals, u'0');
    // The sign comes from the unrounded value, but zero has already returned empty, so "-0,00"
    // never appears.
    if (neg)
        s.prepend(u'-');
    return s;
}

QString aPara(Money value, const QLocale &locale)
{
    return grouped(value, locale, 2);
}

QString aPara(Money value)
{
    return aPara(value, displayLocale());
}

QString aBF(Money value, const QLocale &locale)
{
    return grouped(value, locale, 4);
}

QString aBF(Money value)
{
    return aBF(value, displayLocale());
}

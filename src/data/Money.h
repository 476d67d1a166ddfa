#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class QLocale;

// An exact amount: a signed count of 1/10000 of a unit. The database keeps two decimals
// (NUMERIC(18,2)); the extra two digits carry exchange-rate intermediates exactly.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 whole) { return Money(whole * Scale); }
    // Exact scaled integer from the database, e.g. NUMERIC(18,2) gives (value, -2).
    static Money fromScaled(qint64 value, int scale);
    // Reads "1234.5", "-0.0025", "10" (a "." decimal point, no grouping). Nothing else is accepted.
    static std::optional<Money> parseSql(const QString &text);
    // Reads what a user typed in the locale's own form ("1.234,56" in Turkish); grouping optional.
    static std::optional<Money> parseLocale(const QString &text, const QLocale &locale);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Whole hundredths, rounding toward zero (what the database keeps).
    [[nodiscard]] constexpr Money truncatedToCents() const { return Money(m_units / 100 * 100); }

    // Whole hundredths, half away from zero: what NUMERIC(18,2) stores for a longer value.
    [[nodiscard]] constexpr Money roundedToCents() const
    {
        const qint64 r = m_units % 100;
        const qint64 base = m_units - r;
        if (r >= 50)
            return Money(base + 100);
        if (r <= -50)
            return Money(base - 100);
        return Money(base);
    }

    // How an exact quotient becomes a whole count of 1/10000.
    enum class Rounding {
        HalfEven,   // the nearest count, a tie going to the even neighbour
        TowardZero, // cut
    };
    // a × b ÷ c on whole counts, computed exactly (the product never overflows) and rounded once.
    // Nothing when c is 0 or the result does not fit a count.
    static std::optional<qint64> mulDiv(qint64 a, qint64 b, qint64 c, Rounding rounding);
    // This amount × a rate, ÷ a rate, and × one rate ÷ another, each exact before its one
    // rounding; nothing for a zero divisor or a result beyond the type.
    [[nodiscard]] std::optional<Money> multipliedBy(Money rate, Rounding rounding = Rounding::HalfEven) const;
    [[nodiscard]] std::optional<Money> dividedBy(Money rate, Rounding rounding = Rounding::HalfEven) const;
    [[nodiscard]] std::optional<Money> multipliedAndDividedBy(Money mul, Money div,
                                                              Rounding rounding = Rounding::HalfEven) const;

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money &operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

    // "." decimal point, no grouping, no trailing zeros, at most four decimals: 1234.5, 10, -0.0025.
    QString toSql() const;
    // Fixed two decimals (rounded half away from zero) with the given decimal separator, no grouping.
    QString toFixed2(QChar decimalPoint) const;

private:
    explicit constexpr Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

// The locale whose separators the program shows: the system's, or Turkish where the
// system has none (the C/POSIX locale).
QLocale displayLocale();
// Overrides displayLocale() (tests; start-up with an explicit choice).
void setDisplayLocale(const QLocale &locale);

// The editor and grid format ",0.00;-,0.00;''": grouping, two decimals, empty for zero.
QString aPara(Money value);
QString aPara(Money value, const QLocale &locale);
// The rate format ",0.0000;-,0.0000;''".
QString aBF(Money value);
QString aBF(Money value, const QLocale &locale);

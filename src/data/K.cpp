/*
 * Builds the SQL text pieces that models put into statements (quoted literals, timestamp and money
 * texts, LIKE conditions for both back-ends and joined condition lists) and reads stored timestamp
 * and money texts back. Every value enters SQL through quoteSql. Both LIKE builders share
 * containsPattern, so a typed % or _ is searched for as a letter. SqlTarih and SqlSaat read fixed
 * character positions of the stored "yyyy-MM-dd HH:mm:ss" form and throw ConversionError on
 * anything else, while an empty text reads as kZeroDate or midnight.
 */
#include "data/K.h"

#include "data/DbError.h"
#include "data/Messages.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString quoteSql(const QString &text)
{
    QString s = text;
    // Doubling each inner quote keeps the whole value one literal: it's becomes 'it''s'.
    s.replace(u'\'', u"''"_s);
    return u'\'' + s + u'\'';
}

bool K::Error(const QString &message)
{
    // ShowError always returns false, so a check can end with return K::Error(...).
    return ShowError(message);
}

QString K::DateSql(const QDateTime &dateTime)
{
    return dateTime.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString K::TarihSaatSql(const QDate &date, const QTime &time)
{
    // An invalid time, such as a default QTime, counts as midnight, so a date alone gives
    // "yyyy-MM-dd 00:00:00".
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    return DateSql(QDateTime(date, t));
}

QString K::ParaYazF(Money amount)
{
    // Only the first character of the locale's decimal point is used, and an empty one falls back
    // to '.'. With a Turkish locale, 1234.5 gives "1234,50".
    const QString point = displayLocale().decimalPoint();
    return amount.toFixed2(point.isEmpty() ? QChar(u'.') : point.at(0));
}

QString ParaSql(Money amount)
{
    return amount.toSql();
}

Money VarPara(const std::optional<Money> &value)
{
    return value.value_or(Money());
}

Money SqlPara(const QString &text)
{
    // Anything parseSql refuses reads as zero rather than failing, for example "1,5" or an empty
    // text.
    return Money::parseSql(text).value_or(Money());
}

static int digitsAt(const QString &ts, int from, int count)
{
    // The length is checked before reading, so a date-only text of 10 characters makes SqlSaat
    // throw at position 11 instead of reading past the end.
    if (ts.size() < from + count)
        throw ConversionError(u"'%1' geçerli bir tarih/saat değil"_s.arg(ts));
    bool ok = false;
    const int v = QStringView(ts).mid(from, count).toInt(&ok);
    if (!ok)
        throw ConversionError(u"'%1' geçerli bir tarih/saat değil"_s.arg(ts));
    return v;
}

QDate SqlTarih(const QString &timestamp)
{
    if (timestamp.isEmpty())
        return kZeroDate;
    // Only the digit fields at positions 0–3, 5–6 and 8–9 are read. An impossible combination such
    // as month 13 passes digitsAt but fails isValid.
    const QDate d(digitsAt(timestamp, 0, 4), digitsAt(timestamp, 5, 2), digitsAt(timestamp, 8, 2));
    if (!d.isValid())
        throw ConversionError(u"'%1' geçerli bir tarih değil"_s.arg(timestamp));
    return d;
}

QTime SqlSaat(const QString &timestamp)
{
    if (timestamp.isEmpty())
        return QTime(0, 0);
    // Reads positions 11–12, 14–15 and 17–18, so a text without a time part throws through
    // digitsAt.
    const QTime t(digitsAt(timestamp, 11, 2), digitsAt(timestamp, 14, 2), digitsAt(timestamp, 17, 2));
    if (!t.isValid())
        throw ConversionError(u"'%1' geçerli bir saat değil"_s.arg(timestamp));
    return t;
}

namespace {

// The pattern that finds `text` anywhere in a value: a "%" or "_" the user typed is a letter to
// look for, escaped with "!" (both back-ends know ESCAPE); `escape` gets the clause that says so.
QString containsPattern(const QString &text, QString *escape)
{
    // Without % or _ nothing is escaped and *escape is left as it was, so callers pass an empty
    // string: "ab" gives "%ab%". With either one, '!' must be escaped as well: "5%!" gives
    // "%5!%!!%".
    if (!text.contains(u'%') && !text.contains(u'_'))
        return u'%' + text + u'%';
    QString escaped;
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    *escape = u" ESCAPE '!'"_s;
    return u'%' + escaped + u'%';
}

} // namespace

QString LikeSql(const QString &field, const QString &text, bool negate)
{
    // An empty search gives an empty condition, which AndSql drops.
    if (text.isEmpty())
        return {};
    QString escape;
    const QString pattern = containsPattern(text, &escape);
    // Both sides are upper-cased under the PXW_turk collation, so the match ignores case. With
    // negate, NOT goes before like.
    return u"upper("_s + field + u" COLLATE PXW_turk) "_s + (negate ? u" NOT "_s : QString()) +
           u"like upper("_s + quoteSql(pattern) + u" COLLATE PXW_turk)"_s + escape;
}

QString turkishLower(const QString &text)
{
    // Built once, on first use.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toLower(text);
}

QString LikeSqlLite(const QString &field, const QString &text, bool negate)
{
    if (text.isEmpty())
        return {};
    // SQLite's lower() folds ASCII only: the Turkish capitals are replaced first, the dotted and
    // dotless I by their own small letters, so the search matches as the Firebird book's does.
    QString folded = field;
    // Each pair wraps the expression in one more replace(), and the last pair ends up outermost.
    // Mapping ASCII "I" to "ı" here keeps lower() from turning it into "i".
    for (const auto &[upper, lower] :
         {std::pair{u"İ", u"i"}, std::pair{u"I", u"ı"}, std::pair{u"Ş", u"ş"}, std::pair{u"Ğ", u"ğ"},
          std::pair{u"Ü", u"ü"}, std::pair{u"Ö", u"ö"}, std::pair{u"Ç", u"ç"}, std::pair{u"Â", u"â"},
          std::pair{u"Î", u"î"}, std::pair{u"Û", u"û"}})
        folded = u"replace("_s + folded + u",'"_s + QString::fromUtf16(upper) + u"','"_s +
                 QString::fromUtf16(lower) + u"')"_s;
    QString escape;
    // The search text is folded in C++ by Turkish rules, so both sides end up in the same
    // small-letter form.
    const QString pattern = containsPattern(turkishLower(text), &escape);
    return u"lower("_s + folded + u')' + (negate ? u" NOT "_s : u" "_s) + u"like "_s + quoteSql(pattern) +
           escape;
}

QString AndSql(const QStringList &conditions)
{
    QString result;
    for (const QString &c : conditions) {
        // Empty parts and the literal 1=1 in either spelling are dropped. Each kept part is
        // parenthesised so an OR inside it stays within its own group: {"a=1", "", "b=2 or c=3"}
        // gives " (a=1) and (b=2 or c=3) ".
        if (c.isEmpty() || c == QLatin1String(" 1=1 ") || c == QLatin1String("1=1"))
            continue;
        if (!result.isEmpty())
            result += u" and "_s;
        result += u'(' + c + u')';
    }
    // The surrounding spaces let the result be pasted between words. When no conditions are left,
    // the result stays empty.
    if (!result.isEmpty())
        result = u' ' + result + u' ';
    return result;
}

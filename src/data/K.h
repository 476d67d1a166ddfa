#pragma once

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <optional>

using namespace Qt::StringLiterals;

// The only way a value enters SQL text: enclosed in single quotes, inner quotes doubled.
QString quoteSql(const QString &text);

// Literal helpers shared by every model: timestamp, flag and money texts, and the error shortcut.
class K
{
public:
    K() = delete;
    static bool Error(const QString &message); // ShowError; returns false
    static QString TarihSaatSql(const QDate &date, const QTime &time);
    static QString DateSql(const QDateTime &dateTime); // "yyyy-MM-dd HH:mm:ss"
    static QString BoolSql(bool value) { return value ? u"1"_s : u"0"_s; }
    static QString ParaYazF(Money amount); // two decimals, the user's decimal separator, no grouping
};

QString ParaSql(Money amount); // "1234.5", "10", "-0.0025"
// A value that may be null (an editor left empty).
Money VarPara(const std::optional<Money> &value);
Money SqlPara(const QString &text); // "." decimal separator; anything unreadable is 0
// The zero date of the stored forms, what an empty timestamp reads as.
inline const QDate kZeroDate{1899, 12, 30};
// Read a stored timestamp by character position; throw ConversionError on any other form.
QDate SqlTarih(const QString &timestamp);
QTime SqlSaat(const QString &timestamp);
QString LikeSql(const QString &field, const QString &text, bool negate = false);
// The phone's condition: Turkish letters folded on both sides, as the Firebird book's collation does.
QString LikeSqlLite(const QString &field, const QString &text, bool negate = false);
// Small letters by Turkish rules (I → ı, İ → i).
QString turkishLower(const QString &text);
QString AndSql(const QStringList &conditions);

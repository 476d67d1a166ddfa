#pragma once

// The one table of awkward input that every entry point taking text from a user or a file is
// run through (header only: each tst_*.cpp is its own program).

#include "data/Money.h"

#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

struct BadInput
{
    const char *name;
    QString text;
    // What a money editor must make of the text typed into it; empty: it must be refused.
    std::optional<Money> amount;
};

inline QList<BadInput> badInputs()
{
    using namespace Qt::StringLiterals;
    return {
        {"single quote", u"Şube'nin"_s, {}},
        {"double quote", u"\"Çarşı\" Ltd"_s, {}},
        {"injection", u"'; delete from carkart; --"_s, {}},
        {"percent", u"%50"_s, {}},
        {"underscore", u"a_b"_s, {}},
        {"15 characters", u"ABCDEFGHJKLMNOP"_s, {}},
        {"16 characters", u"ABCDEFGHJKLMNOPR"_s, {}},
        {"60 characters", QString(60, u'Ş'), {}},
        {"61 characters", QString(61, u'Ş'), {}},
        {"emoji", u"Kahve \U0001F600"_s, {}},
        {"CJK", u"東京商事"_s, {}},
        {"Arabic", u"شركة"_s, {}},
        {"control characters",
         u"a\tb\x01"
         u"c\r\nd"_s,
         {}},
        {"empty", QString(), {}},
        {"blanks around", u"  Ayşe  "_s, {}},
        {"10000 characters", QString(10000, u'x'), {}},
        {"three decimals", u"12,345"_s, {}},
        {"five decimals", u"1,23456"_s, {}},
        // A voucher's amount has no sign: the kind of operation gives the direction.
        {"negative", u"-50"_s, {}},
        {"grouped Turkish", u"1.234,56"_s, Money::parseSql(u"1234.56"_s)},
        // "." groups digits in Turkish: "1234.56" is no amount, and must not become 1234.
        {"decimal point", u"1234.56"_s, {}},
    };
}

// Adds the column "text" and one row per case; with `amounts`, also the column "amount"
// as SQL money text, empty when the editor must refuse it.
inline void addBadInputRows(const char *prefix = nullptr, bool amounts = false)
{
    QTest::addColumn<QString>("text");
    if (amounts) {
        QTest::addColumn<QString>("amount"); // SQL money text; empty: refused
    }
    for (const BadInput &c : badInputs()) {
        const QByteArray name = prefix ? QByteArray(prefix) + ": " + c.name : QByteArray(c.name);
        if (amounts)
            QTest::newRow(name.constData()) << c.text << (c.amount ? c.amount->toSql() : QString());
        else
            QTest::newRow(name.constData()) << c.text;
    }
}

// Whether a Firebird column of the given width can hold the text as it is.
inline bool fitsColumn(const QString &text, int width)
{
    QStringEncoder enc("windows-1254");
    const QByteArray bytes = enc.encode(text);
    return !enc.hasError() && bytes.size() <= width;
}

// A message meant for a Turkish user rather than an engine's English text.
inline bool looksTurkish(const QString &message)
{
    static const QString letters = u"çğıöşüÇĞİÖŞÜ"_s;
    for (const QChar ch : message) {
        if (letters.contains(ch))
            return true;
    }
    return false;
}

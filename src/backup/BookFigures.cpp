/*
 * Collects what a backup claims to hold, namely row counts per table and balance sums per card
 * kind and currency, and compares that with what a restored book actually holds. read makes one
 * statement of count subqueries for the tables not already counted and one union of grouped sums,
 * both in the caller's transaction. count treats an unknown table as 0. The comparison covers
 * tables() and the balance maps, and differences turns each mismatch into a Turkish line.
 */
#include "backup/BookFigures.h"

#include "data/CreateScript.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"

using namespace Qt::StringLiterals;

const QStringList &BookFigures::tables()
{
    // Every table listed here is counted by read, compared by operator== and reported by
    // differences.
    static const QStringList names{u"pb"_s,       u"doviz"_s,    u"dbinfo"_s,  u"varlik"_s,   u"banhrk"_s,
                                   u"banislem"_s, u"bankart"_s,  u"carhrk"_s,  u"carislem"_s, u"carkart"_s,
                                   u"kashrk"_s,   u"kasislem"_s, u"kaskart"_s, u"stkkart"_s};
    return names;
}

const std::vector<CardTable> &cardTables()
{
    // Each kind becomes a literal column of the union; the literals differ in length and can come
    // back padded, which is why read trims them.
    static const std::vector<CardTable> cards{{"cari", "carkart"}, {"kasa", "kaskart"}, {"banka", "bankart"}};
    return cards;
}

BookFigures BookFigures::read(FbConnection &db, FbTransaction &tr, const std::map<QString, qint64> &known)
{
    BookFigures f;
    QStringList counts, counted;
    for (const QString &t : tables()) {
        // A table already in `known` is copied over and left out of the count statement.
        if (const auto it = known.find(t); it != known.end()) {
            f.counts[t] = it->second;
        } else {
            // For example, with pb and doviz in `known`, the single select holds 12 subqueries,
            // whose results come back in the order of `counted`.
            counts << u"(select count(*) from %1)"_s.arg(t);
            counted << t;
        }
    }
    ResultSet rs;
    // Skipped when every table was known; rs is then reused for the sums.
    if (!counted.isEmpty()) {
        db.select(tr, u"select "_s + counts.join(u", "_s) + u" from rdb$database"_s, rs);
        for (int i = 0; i < counted.size(); ++i)
            f.counts[counted.at(i)] = rs.integer(0, i);
    }

    QStringList sums;
    for (const CardTable &c : cardTables())
        sums << u"select '%1' kind, pb, coalesce(sum(bakiye), 0) toplam from %2 group by pb"_s.arg(
            QString::fromLatin1(c.kind), QString::fromLatin1(c.table));
    // coalesce makes a group whose balances are all NULL sum to 0, while a card table with no rows
    // gives no group, so its kind has no entry.
    db.select(tr, sums.join(u" union all "_s), rs);
    for (int r = 0; r < rs.rowCount(); ++r)
        f.balances[rs.text(r, 0).trimmed()][rs.text(r, 1)] = rs.money(r, 2);
    return f;
}

qint64 BookFigures::count(const QString &table) const
{
    const auto it = counts.find(table);
    // A table that was never read counts as 0, so missing and empty compare equal.
    return it == counts.end() ? 0 : it->second;
}

qint64 BookFigures::cards() const
{
    return count(u"carkart"_s) + count(u"kaskart"_s) + count(u"bankart"_s);
}

qint64 BookFigures::operations() const
{
    return count(u"carislem"_s) + count(u"kasislem"_s) + count(u"banislem"_s);
}

qint64 BookFigures::movements() const
{
    return count(u"carhrk"_s) + count(u"kashrk"_s) + count(u"banhrk"_s);
}

bool BookFigures::operator==(const BookFigures &other) const
{
    for (const QString &t : tables())
        if (count(t) != other.count(t))
            return false;
    // The balance maps must match key for key, so a kind or currency present on one side only
    // makes the figures unequal.
    return balances == other.balances;
}

QStringList BookFigures::differences(const BookFigures &actual) const
{
    QStringList lines;
    for (const QString &t : tables()) {
        if (count(t) != actual.count(t))
            lines << u"%1 tablosu: yedekte %2 satır yazıyor, geri yüklenende %3 satır var."_s.arg(t)
                         .arg(count(t))
                         .arg(actual.count(t));
    }
    // A missing kind or currency reads as Money().
    const auto sumOf = [](const BookFigures &f, const QString &kind, const QString &pb) {
        const auto k = f.balances.find(kind);
        if (k == f.balances.end())
            return Money();
        const auto c = k->second.find(pb);
        return c == k->second.end() ? Money() : c->second;
    };
    // Keys from both sides are gathered so that a currency found on only one side is still
    // compared; kinds come in sorted order, currencies in the order first seen.
    std::map<QString, QStringList> keys;
    for (const auto *f : {this, &actual})
        for (const auto &[kind, perPb] : f->balances)
            for (const auto &[pb, sum] : perPb)
                if (!keys[kind].contains(pb))
                    keys[kind] << pb;
    for (const auto &[kind, pbs] : keys) {
        for (const QString &pb : pbs) {
            const Money said = sumOf(*this, kind, pb);
            const Money found = sumOf(actual, kind, pb);
            if (said != found)
                lines << u"%1 bakiyelerinin toplamı (%2): yedekte %3, geri yüklenende %4."_s.arg(
                    kind, pb, said.toFixed2(u','), found.toFixed2(u','));
        }
    }
    return lines;
}

int bookSchemaVersion(FbConnection &db, FbTransaction &tr)
{
    return CreateScript::schemaVersion(db, tr);
}

int currentSchemaVersion()
{
    return SchemaSteps::latest();
}

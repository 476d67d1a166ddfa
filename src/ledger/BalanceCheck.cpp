/*
 * Checks the ledger's internal consistency and repairs card balances. A Source supplies rows of a
 * table on the program's own book or on a phone at a given address. run() reads each kind's
 * operation, movement and card tables once. It collects three kinds of fault: balances that differ
 * from their movement sums, movements without an operation record, and operation records that no
 * movement names. faultLines() and summary() report the last run, and fixBalances() rewrites the
 * balances it found to differ, provided their code is unique.
 */
#include "ledger/BalanceCheck.h"

#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The table names of one kind of card: its card table, its movement table, and the code column
// both of them share.
struct KindTables
{
    const char *card;
    const char *movements;
    const char *code;
};

// Any kind not handled by a case falls through to the cari tables.
KindTables tablesOf(BalanceCheck::CardKind kind)
{
    switch (kind) {
    case BalanceCheck::CardKind::Kasa:
        return {"kaskart", "kashrk", "kaskod"};
    case BalanceCheck::CardKind::Banka:
        return {"bankart", "banhrk", "bankod"};
    case BalanceCheck::CardKind::Cari:
        break;
    }
    return {"carkart", "carhrk", "carkod"};
}

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// borc raises and alck lowers a balance for every kind of card; null amounts count as 0.
QString movementSum(const KindTables &t, const QString &cardAlias)
{
    // For the kasa tables and alias "k", this gives "(select coalesce(sum(h.borc), 0) -
    // coalesce(sum(h.alck), 0) from kashrk h where h.kaskod = k.kaskod)", which is correlated with
    // the outer card row.
    return u"(select coalesce(sum(h.borc), 0) - coalesce(sum(h.alck), 0) from %1 h "
           "where h.%2 = %3.%2)"_s.arg(latin(t.movements), latin(t.code), cardAlias);
}

} // namespace

QString BalanceCheck::kindName(CardKind kind)
{
    switch (kind) {
    case CardKind::Kasa:
        return u"Kasa"_s;
    case CardKind::Banka:
        return u"Banka hesabı"_s;
    case CardKind::Cari:
        break;
    }
    return u"Cari hesap"_s;
}

QString BalanceCheck::amountText(Money amount)
{
    return amount.toFixed2(u',');
}

namespace {

// SQL on either back-end: the key column is "_id" on the phone.
class SqlSource : public BalanceCheck::Source
{
public:
    // The logical column "id" becomes the back-end's key column, aliased back to id, so callers
    // read every result the same way. On the phone, {"id","ikod"} becomes "select _id id, ikod
    // from carislem".
    ResultSet rows(const QString &table, const QStringList &columns, const QStringList &order) override
    {
        const QString id = idColumn();
        QStringList select;
        for (const QString &c : columns)
            select << (c == u"id" ? id + u" id"_s : c);
        QStringList by;
        for (const QString &c : order)
            by << (c == u"id" ? id : c);
        QString sql = u"select %1 from %2"_s.arg(select.join(u", "_s), table);
        if (!by.isEmpty())
            sql += u" order by "_s + by.join(u", "_s);
        return query(sql);
    }

protected:
    virtual QString idColumn() const = 0;
    virtual ResultSet query(const QString &sql) = 0;
};

class ProgramBook : public SqlSource
{
protected:
    QString idColumn() const override { return DM().DbType == Backend::Phone ? u"_id"_s : u"id"_s; }
    ResultSet query(const QString &sql) override
    {
        // On the phone, a helper with no enumeration members binds no columns, so no result column
        // is required. The result set is returned by value because the helper is destroyed when
        // the call ends.
        if (DM().DbType == Backend::Firebird) {
            ResultSet rs;
            DMdb().select(sql, rs);
            return rs;
        }
        // The phone answers through the table helper; its columns are the query's own.
        TdsHelper q(u"BalanceCheck"_s, QStringList());
        q.query(u"Kontrol"_s, sql);
        return *q.DataSet();
    }
};

class PhoneAt : public SqlSource
{
public:
    PhoneAt(QString host, QString port) : m_host(std::move(host)), m_port(std::move(port)) {}

protected:
    QString idColumn() const override { return u"_id"_s; }
    ResultSet query(const QString &sql) override
    {
        // Sends the query to the given host and port rather than to the book's own phone; failures
        // come from phoneRequest or txt2ds as DbError or LinkError.
        TdsHelper parser(u"BalanceCheck"_s, QStringList());
        parser.txt2ds(TdsHelper::phoneRequest(m_host, m_port, u"q;"_s + sql));
        return *parser.DataSet();
    }

private:
    QString m_host;
    QString m_port;
};

} // namespace

std::unique_ptr<BalanceCheck::Source> BalanceCheck::programBook()
{
    return std::make_unique<ProgramBook>();
}

std::unique_ptr<BalanceCheck::Source> BalanceCheck::phoneAt(const QString &host, const QString &port)
{
    return std::make_unique<PhoneAt>(host, port);
}

// The default check owns its source and reads the program's own book.
BalanceCheck::BalanceCheck() : m_own(programBook()), m_source(m_own.get()) {}

// The source is borrowed, not owned, and must outlive the check.
BalanceCheck::BalanceCheck(Source &source) : m_source(&source) {}

ResultSet BalanceCheck::read(const QString &table, const QStringList &columns, const QStringList &order)
{
    return m_source->rows(table, columns, order);
}

namespace {

// A record as movements name it: (srcid, srcmdl) against (id, ikod).
using RecordKey = std::pair<qint64, qint64>;

bool holds(const std::vector<RecordKey> &sorted, const RecordKey &key)
{
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

void sortUnique(std::vector<RecordKey> &keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

} // namespace

void BalanceCheck::run()
{
    // Every result is reset so that running the check again does not add to the previous run's
    // faults or counts.
    m_balances.clear();
    m_orphans.clear();
    m_empty.clear();
    m_tableRows.clear();
    m_movementCount = 0;
    m_operationCount = 0;
    // Every movement names its record by (srcid, srcmdl) and every record is named by some
    // movement; both are matched here, and the balances summed, in one read of each table on
    // every back-end. The engine need not sort: the faults are put in order at the end.
    struct Table
    {
        CardKind kind;
        const char *movements, *records, *code;
    };
    const Table tables[] = {{CardKind::Cari, "carhrk", "carislem", "carkod"},
                            {CardKind::Kasa, "kashrk", "kasislem", "kaskod"},
                            {CardKind::Banka, "banhrk", "banislem", "bankod"}};
    std::vector<RecordKey> records;
    std::vector<ResultSet> recordSets;
    // The record sets are kept for the pass that finds empty records. Their order matches
    // `tables`, which that pass relies on through index i.
    for (const Table &t : tables) {
        ResultSet rs = read(latin(t.records), {u"id"_s, u"ikod"_s});
        m_operationCount += rs.rowCount();
        m_tableRows[latin(t.records)] = rs.rowCount();
        for (int r = 0; r < rs.rowCount(); ++r)
            records.push_back({rs.integer(r, 0), rs.integer(r, 1)});
        recordSets.push_back(std::move(rs));
    }
    // holds() uses a binary search, so the keys must be sorted; duplicates are dropped as well.
    sortUnique(records);

    auto byId = [](const auto &a, const auto &b) { return a.id < b.id; };
    std::vector<RecordKey> named;
    for (const Table &t : tables) {
        const ResultSet rs =
            read(latin(t.movements), {u"id"_s, u"srcmdl"_s, u"srcid"_s, latin(t.code), u"borc"_s, u"alck"_s});
        m_movementCount += rs.rowCount();
        m_tableRows[latin(t.movements)] = rs.rowCount();
        named.reserve(named.size() + size_t(rs.rowCount()));
        QHash<QString, Money> sums;
        // Only this table's orphans are sorted by id, so the list stays grouped by table in the
        // order of `tables`.
        const size_t firstOrphan = m_orphans.size();
        for (int r = 0; r < rs.rowCount(); ++r) {
            // The column indexes follow the read list: 0 id, 1 srcmdl, 2 srcid, 3 code, 4 borc, 5
            // alck. Sums are keyed by code. Rows of one code with borc 100/alck 30 and borc
            // null/alck 20 sum to 70 − 20 = 50.
            const QString kod = rs.text(r, 3);
            // borc raises and alck lowers a balance for every kind of card; null counts as 0.
            sums[kod] +=
                (rs.isNull(r, 4) ? Money() : rs.money(r, 4)) - (rs.isNull(r, 5) ? Money() : rs.money(r, 5));
            const qint64 srcmdl = rs.integer(r, 1);
            const std::optional<qint64> srcid =
                rs.isNull(r, 2) ? std::nullopt : std::optional(rs.integer(r, 2));
            // A movement with a srcid names its record even when no such record exists. A null
            // srcid always makes the movement an orphan.
            if (srcid)
                named.push_back({*srcid, srcmdl});
            if (!srcid || !holds(records, {*srcid, srcmdl}))
                m_orphans.push_back({latin(t.movements), rs.integer(r, 0), srcmdl, srcid, kod});
        }
        std::sort(m_orphans.begin() + qsizetype(firstOrphan), m_orphans.end(), byId);
        // The balances of this kind are compared as soon as its movement sums are complete.
        readBalances(t.kind, sums);
    }
    // Sorted, because holds() searches it.
    sortUnique(named);

    for (size_t i = 0; i < recordSets.size(); ++i) {
        const ResultSet &rs = recordSets[i];
        const size_t firstEmpty = m_empty.size();
        for (int r = 0; r < rs.rowCount(); ++r)
            if (!holds(named, {rs.integer(r, 0), rs.integer(r, 1)}))
                m_empty.push_back({latin(tables[i].records), rs.integer(r, 0), rs.integer(r, 1), QString()});
        // A table with no empty records costs no second read.
        if (m_empty.size() == firstEmpty)
            continue;
        // The codes are read only for a table with faults: a sound book never needs them.
        const ResultSet codes = read(latin(tables[i].records), {u"id"_s, latin(tables[i].code)});
        QHash<qint64, QString> codeOf;
        for (int r = 0; r < codes.rowCount(); ++r)
            codeOf.insert(codes.integer(r, 0), codes.text(r, 1));
        for (size_t e = firstEmpty; e < m_empty.size(); ++e)
            m_empty[e].kod = codeOf.value(m_empty[e].id);
        std::sort(m_empty.begin() + qsizetype(firstEmpty), m_empty.end(), byId);
    }
}

// Movement sums are keyed only by code, so cards that share a code cannot be told apart. sameCode
// counts those cards, for reporting and for fixing.
void BalanceCheck::readBalances(CardKind kind, const QHash<QString, Money> &movements)
{
    const KindTables t = tablesOf(kind);
    const ResultSet cards =
        read(latin(t.card), {u"id"_s, latin(t.code), u"bakiye"_s}, {latin(t.code), u"id"_s});
    QHash<QString, int> sameCode;
    for (int r = 0; r < cards.rowCount(); ++r)
        ++sameCode[cards.text(r, 1)];
    // The card count is indexed by the kind's value; summary() reads entries 0 to 2.
    m_cards[int(kind)] = cards.rowCount();
    m_tableRows[latin(t.card)] = cards.rowCount();
    for (int r = 0; r < cards.rowCount(); ++r) {
        BalanceFault f;
        f.kind = kind;
        f.id = cards.integer(r, 0);
        f.kod = cards.text(r, 1);
        // The phone keeps money as floating numbers: both sides count in hundredths.
        f.stored = cards.money(r, 2).roundedToCents();
        // A code with no movements gets a default Money, which the movement loop in run() uses as
        // zero.
        f.movements = movements.value(f.kod).roundedToCents();
        f.sameCode = sameCode.value(f.kod);
        if (f.stored != f.movements)
            m_balances.push_back(f);
    }
}

// Follows the same rule as fixBalances(): only a fault whose code belongs to exactly one card can
// be fixed.
int BalanceCheck::fixableCount() const
{
    int n = 0;
    for (const BalanceFault &f : m_balances)
        n += f.sameCode == 1 ? 1 : 0;
    return n;
}

// Lists balance faults first, then orphan movements, then empty records, each in the order run()
// left them.
QStringList BalanceCheck::faultLines() const
{
    QStringList lines;
    for (const BalanceFault &f : m_balances) {
        QString line = u"Bakiye farkı: %1 %2 (id %3): kayıtlı bakiye %4, hareketlerin toplamı %5"_s
                           .arg(kindName(f.kind), f.kod)
                           .arg(f.id)
                           .arg(amountText(f.stored), amountText(f.movements));
        if (f.sameCode > 1)
            line += u" (bu kod %1 kartta var; bakiye düzeltilemez)"_s.arg(f.sameCode);
        lines << line;
    }
    for (const OrphanMovement &m : m_orphans)
        lines << u"İşlem kaydı olmayan hareket: %1 id %2, srcmdl %3, srcid %4, kod %5"_s.arg(m.table)
                     .arg(m.id)
                     .arg(m.srcmdl)
                     .arg(m.srcid ? QString::number(*m.srcid) : u"boş"_s, m.kod);
    for (const EmptyOperation &e : m_empty)
        lines << u"Hareketi olmayan işlem kaydı: %1 id %2, ikod %3, kod %4"_s.arg(e.table)
                     .arg(e.id)
                     .arg(e.ikod)
                     .arg(e.kod);
    return lines;
}

QString BalanceCheck::summary() const
{
    QString text =
        u"Okunan: %1 cari hesap, %2 kasa, %3 banka hesabı, %4 hareket, %5 işlem kaydı.\n"_s.arg(m_cards[0])
            .arg(m_cards[1])
            .arg(m_cards[2])
            .arg(m_movementCount)
            .arg(m_operationCount);
    if (isConsistent())
        return text + u"Veritabanı tutarlı: hata bulunmadı."_s;
    const qsizetype total = qsizetype(m_balances.size() + m_orphans.size() + m_empty.size());
    return text + u"%1 hata bulundu: %2 bakiye farkı, %3 işlem kaydı olmayan hareket, "
                  "%4 hareketi olmayan işlem kaydı."_s.arg(total)
                      .arg(m_balances.size())
                      .arg(m_orphans.size())
                      .arg(m_empty.size());
}

// Skips every fault whose code is on more than one card. On the phone, the reported old and new
// values are those seen by run(), not those the statement met or wrote.
std::vector<BalanceCheck::Fix> BalanceCheck::fixBalances()
{
    std::vector<Fix> done;
    if (DM().DbType == Backend::Phone) {
        // No transaction on the phone: each balance is set from its movements in one statement,
        // right whatever posting happens meanwhile, and the same however often it runs.
        for (const BalanceFault &f : m_balances) {
            if (f.sameCode != 1)
                continue;
            const KindTables t = tablesOf(f.kind);
            TdsHelper q(u"BalanceCheck"_s, QStringList());
            // The new balance is computed inside the statement from the movements present when it
            // runs, rounded to two places.
            q.execute(u"Bakiye düzeltme"_s, u"update %1 set bakiye = round(coalesce((select "
                                            u"sum(coalesce(h.borc,0)) - sum(coalesce(h.alck,0)) "
                                            u"from %2 h where h.%3 = %1.%3),0),2) where _id = %4"_s
                                                .arg(latin(t.card), latin(t.movements), latin(t.code))
                                                .arg(f.id));
            done.push_back({f.kind, f.id, f.kod, f.stored, f.movements});
        }
        return done;
    }
    // On Firebird, all updates share one unit. A throw leaves commit() unreached, so the fixes
    // already listed in `done` are never returned.
    FbUnit unit;
    for (const BalanceFault &f : m_balances) {
        if (f.sameCode != 1)
            continue;
        const KindTables t = tablesOf(f.kind);
        ResultSet rs;
        // Reads the stored balance and the movement sum again, now inside the unit, instead of
        // trusting the values from run().
        DMdb().select(u"select coalesce(k.bakiye, 0), %1 from %2 k where k.id = %3"_s
                          .arg(movementSum(t, u"k"_s), latin(t.card))
                          .arg(f.id),
                      rs);
        if (rs.rowCount() != 1)
            continue; // the card was deleted meanwhile
        const Money before = rs.money(0, 0);
        const Money after = rs.money(0, 1);
        // Already equal, so nothing is written and nothing is reported.
        if (before == after)
            continue;
        // Only if nobody posted to the card since it was read; otherwise nothing is changed.
        const qint64 n =
            DMdb().execute(u"update %1 set bakiye = %2 where id = %3 and coalesce(bakiye, 0) = %4"_s
                               .arg(latin(t.card), after.toSql())
                               .arg(f.id)
                               .arg(before.toSql()));
        if (n != 1)
            throw DbError(u"%1 %2 kartının bakiyesi bu sırada değişti; hiçbir bakiye düzeltilmedi, "
                          "kontrolü yeniden çalıştırın."_s.arg(kindName(f.kind), f.kod));
        done.push_back({f.kind, f.id, f.kod, before, after});
    }
    unit.commit();
    return done;
}

#include "ledger/BalanceCheck.h"

#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/ResultSet.h"

using namespace Qt::StringLiterals;

namespace {

struct KindTables
{
    const char *card;
    const char *movements;
    const char *code;
};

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
    return u"(select coalesce(sum(h.borc), 0) - coalesce(sum(h.alck), 0) from %1 h "
           "where h.%2 = %3.%2)"_s.arg(latin(t.movements), latin(t.code), cardAlias);
}

// A movement row belongs to the record with its srcid as id and its srcmdl as ikod; ids
// come from one generator, so at most one of the three tables can hold it.
const QString kHasRecord = u"exists (select 1 from carislem i where i.id = h.srcid and i.ikod = h.srcmdl) or "
                           "exists (select 1 from kasislem i where i.id = h.srcid and i.ikod = h.srcmdl) or "
                           "exists (select 1 from banislem i where i.id = h.srcid and i.ikod = h.srcmdl)"_s;

const QString kHasMovements =
    u"exists (select 1 from carhrk h where h.srcmdl = i.ikod and h.srcid = i.id) or "
    "exists (select 1 from kashrk h where h.srcmdl = i.ikod and h.srcid = i.id) or "
    "exists (select 1 from banhrk h where h.srcmdl = i.ikod and h.srcid = i.id)"_s;

qint64 countOf(const QString &table)
{
    ResultSet rs;
    DMdb().select(u"select count(*) from "_s + table, rs);
    return rs.integer(0, 0);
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

void BalanceCheck::run()
{
    m_balances.clear();
    m_orphans.clear();
    m_empty.clear();
    m_movementCount = 0;
    m_operationCount = 0;
    for (CardKind kind : {CardKind::Cari, CardKind::Kasa, CardKind::Banka})
        readBalances(kind);
    readOrphans(u"carhrk"_s, u"carkod"_s);
    readOrphans(u"kashrk"_s, u"kaskod"_s);
    readOrphans(u"banhrk"_s, u"bankod"_s);
    readEmpty(u"carislem"_s, u"carkod"_s);
    readEmpty(u"kasislem"_s, u"kaskod"_s);
    readEmpty(u"banislem"_s, u"bankod"_s);
}

void BalanceCheck::readBalances(CardKind kind)
{
    const KindTables t = tablesOf(kind);
    ResultSet rs;
    DMdb().select(u"select k.id, k.%1 kod, coalesce(k.bakiye, 0) bakiye, %3 toplam, "
                  "(select count(*) from %2 d where d.%1 = k.%1) say from %2 k order by k.%1, k.id"_s.arg(
                      latin(t.code), latin(t.card), movementSum(t, u"k"_s)),
                  rs);
    m_cards[int(kind)] = rs.rowCount();
    for (int r = 0; r < rs.rowCount(); ++r) {
        BalanceFault f;
        f.kind = kind;
        f.id = rs.integer(r, 0);
        f.kod = rs.text(r, 1);
        f.stored = rs.money(r, 2);
        f.movements = rs.money(r, 3);
        f.sameCode = int(rs.integer(r, 4));
        if (f.stored != f.movements)
            m_balances.push_back(f);
    }
}

void BalanceCheck::readOrphans(const QString &table, const QString &codeColumn)
{
    m_movementCount += countOf(table);
    ResultSet rs;
    DMdb().select(u"select h.id, h.srcmdl, h.srcid, h.%1 from %2 h where not (%3) order by h.id"_s.arg(
                      codeColumn, table, kHasRecord),
                  rs);
    for (int r = 0; r < rs.rowCount(); ++r) {
        OrphanMovement m;
        m.table = table;
        m.id = rs.integer(r, 0);
        m.srcmdl = rs.integer(r, 1);
        if (!rs.isNull(r, 2))
            m.srcid = rs.integer(r, 2);
        m.kod = rs.text(r, 3);
        m_orphans.push_back(m);
    }
}

void BalanceCheck::readEmpty(const QString &table, const QString &codeColumn)
{
    m_operationCount += countOf(table);
    ResultSet rs;
    DMdb().select(u"select i.id, i.ikod, i.%1 from %2 i where not (%3) order by i.id"_s.arg(codeColumn, table,
                                                                                            kHasMovements),
                  rs);
    for (int r = 0; r < rs.rowCount(); ++r)
        m_empty.push_back({table, rs.integer(r, 0), rs.integer(r, 1), rs.text(r, 2)});
}

int BalanceCheck::fixableCount() const
{
    int n = 0;
    for (const BalanceFault &f : m_balances)
        n += f.sameCode == 1 ? 1 : 0;
    return n;
}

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

std::vector<BalanceCheck::Fix> BalanceCheck::fixBalances()
{
    std::vector<Fix> done;
    FbUnit unit;
    for (const BalanceFault &f : m_balances) {
        if (f.sameCode != 1)
            continue;
        const KindTables t = tablesOf(f.kind);
        ResultSet rs;
        DMdb().select(u"select coalesce(k.bakiye, 0), %1 from %2 k where k.id = %3"_s
                          .arg(movementSum(t, u"k"_s), latin(t.card))
                          .arg(f.id),
                      rs);
        if (rs.rowCount() != 1)
            continue; // the card was deleted meanwhile
        const Money before = rs.money(0, 0);
        const Money after = rs.money(0, 1);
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

#include "ledger/TOdmKartlar.h"

#include "data/K.h"
#include "data/TurkishOrder.h"
#include "ledger/TOdmHrkCount.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "posting/WriteUnit.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

TOdmKartlar::TOdmKartlar(const QString &className, const QStringList &members, const KartTablosu &def)
    : TdsHelper(className, members), m_def(def), m_iId(columnIndex(u"ID"_s)),
      m_iKod(columnIndex(def.codeColumn.toUpper())), m_iAdi(columnIndex(u"ADI"_s)),
      m_iBakiye(columnIndex(u"BAKIYE"_s)), m_iPB(columnIndex(u"PB"_s))
{
    TBLNM = def.table;
}

void TOdmKartlar::GetAll()
{
    query(m_def.capGetAll, u"select * from "_s + TBLNM + m_def.orderClause);
    phoneInListOrder();
}

void TOdmKartlar::phoneInListOrder()
{
    // SQLite orders text by code points ("b1" and "Ç1" after "Z1"); the Firebird book's
    // collation by the Turkish alphabet, whatever the case. The phone's rows are put in that
    // order here, after the order number where the list has one.
    if (DbType() != Backend::Phone)
        return;
    const ResultSet &rs = *DataSet();
    const int kod = rs.indexOf(m_def.codeColumn);
    const int sira = m_def.orderClause.contains(u"sira"_s) ? rs.indexOf(u"SIRA"_s) : -1;
    if (kod < 0)
        return;
    std::vector<int> order(size_t(rs.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<QString> keys(order.size());
    for (const int r : order)
        keys[size_t(r)] = TurkishOrder::sortKey(rs.text(r, kod));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sira >= 0 && rs.integer(a, sira) != rs.integer(b, sira))
            return rs.integer(a, sira) < rs.integer(b, sira);
        return keys[size_t(a)] < keys[size_t(b)];
    });
    ResultSet sorted = rs;
    sorted.shareRowsFrom(rs, 0, std::move(order));
    sorted.setOpen(true);
    *DataSet() = std::move(sorted);
    First();
}

void TOdmKartlar::GetByFilter(const QString &text)
{
    // The code or the name holds the text, whatever its case: a user looks a card up by either.
    QString condition;
    if (text.isEmpty()) {
        // every card
    } else if (DbType() == Backend::Firebird) {
        condition = LikeSql(m_def.codeColumn, text, false) + u" or "_s + LikeSql(u"adi"_s, text, false);
    } else if (DbType() == Backend::Phone) {
        condition =
            LikeSqlLite(m_def.codeColumn, text, false) + u" or "_s + LikeSqlLite(u"adi"_s, text, false);
    }
    QString where = AndSql({condition});
    if (!where.isEmpty())
        where = u"where "_s + where;
    query(m_def.capFilter, u"select * from "_s + TBLNM + u' ' + where + m_def.orderClause);
    phoneInListOrder();
}

bool TOdmKartlar::GetById(qint64 id)
{
    query(m_def.capById,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmKartlar::GetByKod(const QString &kod)
{
    query(m_def.capById,
          u"select * from "_s + TBLNM + u" where "_s + m_def.codeColumn + u'=' + quoteSql(kod));
    return RecordCount() == 1;
}

int TOdmKartlar::GetHrkCount()
{
    return countMovements(Kodu());
}

bool TOdmKartlar::deleteById(qint64 id)
{
    return del(m_def.capDelete, idColumn + u" = "_s + QString::number(id)) > 0;
}

bool TOdmKartlar::BakiyeDuzelt(qint64 id, Money bakiye)
{
    ContentValues v;
    v.put(u"BAKIYE"_s, ParaSql(bakiye));
    return upd(m_def.capBakiye, v, id);
}

bool TOdmKartlar::BakiyeArttirKod(const QString &kod, Money delta)
{
    const QString code = quoteSql(kod);
    return execDb(m_def.capBakiye, u"UPDATE "_s + TBLNM + u" SET BAKIYE=coalesce(BAKIYE,0)+("_s +
                                       ParaSql(delta) + u") WHERE "_s + m_def.codeColumn + u'=' + code +
                                       u" AND (SELECT COUNT(*) FROM "_s + TBLNM + u" WHERE "_s +
                                       m_def.codeColumn + u'=' + code + u")=1"_s) == 1;
}

void TOdmKartlar::BakiyeHareketlerden(const QStringList &kods, const QString &hrkTable, int exceptSrcMdl,
                                      qint64 exceptSrcId)
{
    if (kods.isEmpty())
        return;
    QStringList quoted;
    for (const QString &kod : kods)
        quoted << quoteSql(kod);
    const QString own = TBLNM + u'.' + m_def.codeColumn;
    // Money is a floating number in the phone's book: the sum is rounded to the hundredths the
    // ledgers keep. A null srcid or srcmdl belongs to no operation, so it is never left out.
    QString except;
    if (exceptSrcId != 0)
        except = u" AND (coalesce(h.srcid,-1)<>"_s + QString::number(exceptSrcId) +
                 u" OR coalesce(h.srcmdl,-1)<>"_s + QString::number(exceptSrcMdl) + u')';
    const QString sum = u"(SELECT SUM(coalesce(h.borc,0) - coalesce(h.alck,0)) FROM "_s + hrkTable +
                        u" h WHERE h."_s + m_def.codeColumn + u'=' + own + except + u')';
    execute(m_def.capBakiye, u"UPDATE "_s + TBLNM + u" SET BAKIYE=round(coalesce("_s + sum +
                                 u",0),2) WHERE "_s + m_def.codeColumn + u" IN ("_s + quoted.join(u',') +
                                 u") AND (SELECT COUNT(*) FROM "_s + TBLNM + u" k WHERE k."_s +
                                 m_def.codeColumn + u'=' + own + u")=1"_s);
}

QString TOdmKartlar::addItemsOnSpinner2(QStringList *items)
{
    GetAll();
    for (First(); NotEof(); Next()) {
        if (items)
            items->append(Kodu());
    }
    return {};
}

void TOdmKartlar::requireCurrency(const QString &pb)
{
    if (pb.isEmpty())
        return;
    TOdmParaBirimKartlar currencies;
    requireStep(currencies.lockByKod(pb),
                u"%1 para birimi tanımlı değil (başka bir bilgisayarda silinmiş ya da kodu değiştirilmiş "
                "olabilir); kart kaydedilmedi."_s.arg(pb));
}

qint64 TOdmKartlar::insertCard(const ContentValues &values)
{
    requireCurrency(values.value(u"PB"_s));
    ContentValues v = values;
    return ins(m_def.capAdd, v);
}

bool TOdmKartlar::updateCard(qint64 id, const ContentValues &values)
{
    if (values.contains(u"PB"_s)) {
        // A card kept in its currency is left alone (an older book may hold a code the currency
        // table lacks); a new currency must be there.
        const QString pb = values.value(u"PB"_s);
        TOdmHrkCount same;
        if (same.GetCountWhere(TBLNM, idColumn + u" = "_s + QString::number(id) + u" and pb = "_s +
                                          quoteSql(pb)) == 0)
            requireCurrency(pb);
    }
    return upd(m_def.capChange, values, id);
}

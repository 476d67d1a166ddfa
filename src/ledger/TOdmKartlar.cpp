#include "ledger/TOdmKartlar.h"

#include "data/K.h"

TOdmKartlar::TOdmKartlar(const QString &className, const QStringList &members, const KartTablosu &def)
    : TdsHelper(className, members), m_def(def)
{
    TBLNM = def.table;
}

void TOdmKartlar::GetAll()
{
    query(m_def.capGetAll, QStringLiteral("select * from ") + TBLNM + m_def.orderClause);
}

void TOdmKartlar::GetByFilter(const QString &text)
{
    QString condition;
    if (DbType() == 0)
        condition = LikeSql(QStringLiteral("adi"), text, false);
    else if (DbType() == 1)
        condition = LikeSqlLite(QStringLiteral("adi"), text, false);
    QString where = AndSql({condition});
    if (!where.isEmpty())
        where = QStringLiteral("where ") + where;
    query(m_def.capFilter, QStringLiteral("select * from ") + TBLNM + u' ' + where + m_def.orderClause);
}

bool TOdmKartlar::GetById(qint64 id)
{
    query(m_def.capById, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") + idColumn +
                             QStringLiteral(" = ") + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmKartlar::GetByKod(const QString &kod)
{
    query(m_def.capById, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") +
                             m_def.codeColumn + u'=' + quoteSql(kod));
    return RecordCount() == 1;
}

int TOdmKartlar::GetHrkCount()
{
    return countMovements(Kodu());
}

bool TOdmKartlar::deleteById(qint64 id)
{
    return del(m_def.capDelete, idColumn + QStringLiteral(" = ") + QString::number(id)) > 0;
}

bool TOdmKartlar::BakiyeDuzelt(qint64 id, Money bakiye)
{
    ContentValues v;
    v.put(QStringLiteral("BAKIYE"), ParaSql(bakiye));
    return upd(m_def.capBakiye, v, id);
}

bool TOdmKartlar::BakiyeArttir(qint64 id, Money delta)
{
    return execDb(m_def.capBakiye, QStringLiteral("UPDATE ") + TBLNM +
                                       QStringLiteral(" SET BAKIYE=coalesce(BAKIYE,0)+(") + ParaSql(delta) +
                                       QStringLiteral(") WHERE ") + idColumn + u'=' + QString::number(id)) ==
           1;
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

qint64 TOdmKartlar::insertCard(const ContentValues &values)
{
    ContentValues v = values;
    return ins(m_def.capAdd, v);
}

bool TOdmKartlar::updateCard(qint64 id, const ContentValues &values)
{
    return upd(m_def.capChange, values, id);
}

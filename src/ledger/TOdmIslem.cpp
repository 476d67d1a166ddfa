#include "ledger/TOdmIslem.h"

#include "data/K.h"

TOdmIslem::TOdmIslem(const QString &className, const QStringList &members, const IslemTablosu &def)
    : TdsHelper(className, members), m_def(def)
{
    TBLNM = def.table;
}

ContentValues TOdmIslem::values(int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                                const QString &Ameta, const QDate &ATarih, const QTime &Asaat,
                                Money ATutar) const
{
    ContentValues v;
    v.put(QStringLiteral("zaman"), K::TarihSaatSql(ATarih, Asaat));
    v.put(m_def.codeColumn, Acarkod);
    v.put(QStringLiteral("ack"), Aack);
    v.put(QStringLiteral("tutar"), ParaSql(ATutar));
    v.put(QStringLiteral("kht"), QString::number(Akht));
    v.put(QStringLiteral("khk"), Akhk);
    v.put(QStringLiteral("meta"), Ameta);
    return v;
}

qint64 TOdmIslem::KayitEkle(int Aikod, int Akht, const QString &Acarkod, const QString &Aack,
                            const QString &Akhk, const QString &Ameta, const QDate &ATarih,
                            const QTime &Asaat, Money ATutar)
{
    ContentValues v;
    v.put(QStringLiteral("ikod"), QString::number(Aikod));
    const ContentValues rest = values(Akht, Acarkod, Aack, Akhk, Ameta, ATarih, Asaat, ATutar);
    for (const auto &p : rest.pairs())
        v.put(p.first, p.second);
    return ins(m_def.capAdd, v);
}

bool TOdmIslem::KayitDuzelt(qint64 Id, int Akht, const QString &Acarkod, const QString &Aack,
                            const QString &Akhk, const QString &Ameta, const QDate &ATarih,
                            const QTime &Asaat, Money ATutar)
{
    return upd(m_def.capChange, values(Akht, Acarkod, Aack, Akhk, Ameta, ATarih, Asaat, ATutar), Id);
}

bool TOdmIslem::GetById(qint64 id)
{
    query(m_def.capById, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") + idColumn +
                             QStringLiteral(" = ") + QString::number(id));
    return RecordCount() == 1;
}

void TOdmIslem::GetAll()
{
    query(m_def.capGetAll, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" order by zaman"));
}

int TOdmIslem::deleteById(qint64 id)
{
    return del(m_def.capDelete, idColumn + QStringLiteral(" = ") + QString::number(id));
}

QDate TOdmIslem::getDate()
{
    return SqlTarih(Zaman());
}

QTime TOdmIslem::getTime()
{
    return SqlSaat(Zaman());
}

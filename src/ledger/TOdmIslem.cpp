/*
 * Reads and writes one operation table named by an IslemTablosu, holding one record per operation.
 * values builds the columns that insert and update share; KayitEkle adds ikod to them, while
 * KayitDuzelt updates by id without it. findByJeton looks for a save token inside the meta text
 * with a LIKE pattern and takes the highest id. Column indexes are resolved by name once, in the
 * constructor.
 */
#include "ledger/TOdmIslem.h"

#include "convert/MetaMetni.h"
#include "data/K.h"

using namespace Qt::StringLiterals;

TOdmIslem::TOdmIslem(const QString &className, const QStringList &members, const IslemTablosu &def)
    : TdsHelper(className, members), m_def(def), m_iId(columnIndex(u"ID"_s)), m_iIKod(columnIndex(u"IKOD"_s)),
      m_iZaman(columnIndex(u"ZAMAN"_s)), m_iKod(columnIndex(def.codeColumn.toUpper())),
      m_iTutar(columnIndex(u"TUTAR"_s)), m_iKht(columnIndex(u"KHT"_s)), m_iKhk(columnIndex(u"KHK"_s)),
      m_iAck(columnIndex(u"ACK"_s)), m_iMeta(columnIndex(u"META"_s))
{
    TBLNM = def.table;
}

// The date and time are joined into one zaman text by K::TarihSaatSql; the amount goes through
// ParaSql.
ContentValues TOdmIslem::values(int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                                const QString &Ameta, const QDate &ATarih, const QTime &Asaat,
                                Money ATutar) const
{
    ContentValues v;
    v.put(u"zaman"_s, K::TarihSaatSql(ATarih, Asaat));
    v.put(m_def.codeColumn, Acarkod);
    v.put(u"ack"_s, Aack);
    v.put(u"tutar"_s, ParaSql(ATutar));
    v.put(u"kht"_s, QString::number(Akht));
    v.put(u"khk"_s, Akhk);
    v.put(u"meta"_s, Ameta);
    return v;
}

qint64 TOdmIslem::KayitEkle(int Aikod, int Akht, const QString &Acarkod, const QString &Aack,
                            const QString &Akhk, const QString &Ameta, const QDate &ATarih,
                            const QTime &Asaat, Money ATutar)
{
    ContentValues v;
    v.put(u"ikod"_s, QString::number(Aikod));
    // ikod is put first and the shared values are copied after it, in their own order.
    const ContentValues rest = values(Akht, Acarkod, Aack, Akhk, Ameta, ATarih, Asaat, ATutar);
    for (const auto &p : rest.pairs())
        v.put(p.first, p.second);
    return ins(m_def.capAdd, v);
}

bool TOdmIslem::KayitDuzelt(qint64 Id, int Akht, const QString &Acarkod, const QString &Aack,
                            const QString &Akhk, const QString &Ameta, const QDate &ATarih,
                            const QTime &Asaat, Money ATutar)
{
    // The update is given only the shared values, so ikod is never written.
    return upd(m_def.capChange, values(Akht, Acarkod, Aack, Akhk, Ameta, ATarih, Asaat, ATutar), Id);
}

bool TOdmIslem::GetById(qint64 id)
{
    query(m_def.capById,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id));
    return RecordCount() == 1;
}

// An ill-formed token returns 0 without any query.
qint64 TOdmIslem::findByJeton(const QString &jeton)
{
    // Only a token of our own form goes into the pattern: its digits need no escape.
    if (!jetonBicimi(jeton))
        return 0;
    query(m_def.capById, u"select * from "_s + TBLNM + u" where meta like "_s + quoteSql(jetonDeseni(jeton)) +
                             u" order by "_s + idColumn + u" desc"_s);
    First();
    // The newest matching record is made current, and its id is returned.
    return NotEof() ? Id() : 0;
}

void TOdmIslem::GetAll()
{
    query(m_def.capGetAll, u"select * from "_s + TBLNM + u" order by zaman"_s);
}

int TOdmIslem::deleteById(qint64 id)
{
    return del(m_def.capDelete, idColumn + u" = "_s + QString::number(id));
}

// Both readers parse the current row's zaman text with SqlTarih and SqlSaat.
QDate TOdmIslem::getDate()
{
    return SqlTarih(Zaman());
}

QTime TOdmIslem::getTime()
{
    return SqlSaat(Zaman());
}

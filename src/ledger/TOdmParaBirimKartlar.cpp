/*
 * Reads and writes the currency table "pb": listings in order-number order, the local currency,
 * lookups by id or code, adds, edits, deletes and the local flag. The query methods leave their
 * rows in the helper, and the getters read them at the current row. The lock lookups add WITH LOCK
 * only on Firebird, so there the row read stays locked for the surrounding unit; elsewhere it is a
 * plain read.
 */
#include "ledger/TOdmParaBirimKartlar.h"

#include "data/K.h"

using namespace Qt::StringLiterals;

TOdmParaBirimKartlar::TOdmParaBirimKartlar() : TdsHelper(u"TOdmParaBirimKartlar"_s, EPBKartHEMembers())
{
    TBLNM = u"pb"_s;
}

void TOdmParaBirimKartlar::GetAll()
{
    query(u"Para Birim Kartları"_s, u"select * from "_s + TBLNM + u" order by sira"_s);
}

// Only rows flagged local, in order-number order; the caller checks how many came back.
void TOdmParaBirimKartlar::GetYPB()
{
    query(u"Para Birim Kartları Yerel"_s,
          u"select * from "_s + TBLNM + u" where yerel=1"_s + u" order by sira"_s);
}

// Each code is appended, and each row flagged local overwrites the result, so the last one listed
// wins.
QString TOdmParaBirimKartlar::addItemsOnSpinner2(QStringList *items)
{
    GetAll();
    QString local;
    for (First(); NotEof(); Next()) {
        if (items)
            items->append(ParaBirimi());
        if (Yerel())
            local = ParaBirimi();
    }
    return local;
}

QString addItemsOnSpinner2ParaBirim(QStringList *items)
{
    TOdmParaBirimKartlar model;
    return model.addItemsOnSpinner2(items);
}

bool TOdmParaBirimKartlar::GetById(qint64 id)
{
    query(u"Para Birim Kartları (id ile)"_s,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmParaBirimKartlar::GetByKod(const QString &kod)
{
    query(u"Para Birim Kartları (kod ile)"_s,
          u"select * from "_s + TBLNM + u" where pbkod = "_s + quoteSql(kod));
    return RecordCount() == 1;
}

static ContentValues values(const QString &kod, const QString &ack, int sira)
{
    ContentValues v;
    v.put(u"PBKOD"_s, kod);
    v.put(u"ACK"_s, ack);
    v.put(u"SIRA"_s, QString::number(sira));
    return v;
}

// An added currency always starts without the local flag.
qint64 TOdmParaBirimKartlar::KayitEkle(const QString &kod, const QString &ack, int sira)
{
    ContentValues v = values(kod, ack, sira);
    v.put(u"YEREL"_s, u"0"_s);
    return ins(u"Para Birimi Ekle"_s, v);
}

// The local flag is not among the edited columns, so an edit keeps it.
bool TOdmParaBirimKartlar::KayitDuzelt(qint64 id, const QString &kod, const QString &ack, int sira)
{
    return upd(u"Para Birimi Değiştir"_s, values(kod, ack, sira), id);
}

static QString withLock(Backend backend)
{
    return backend == Backend::Firebird ? u" WITH LOCK"_s : QString();
}

// Both lock lookups move to the first row so that the getters read the locked currency; by id
// exactly one row must match, by code at least one.
bool TOdmParaBirimKartlar::lockById(qint64 id)
{
    query(u"Para Birimi Denetimi"_s, u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s +
                                         QString::number(id) + withLock(DbType()));
    First();
    return RecordCount() == 1;
}

bool TOdmParaBirimKartlar::lockByKod(const QString &kod)
{
    query(u"Para Birimi Denetimi"_s,
          u"select * from "_s + TBLNM + u" where pbkod = "_s + quoteSql(kod) + withLock(DbType()));
    First();
    return RecordCount() > 0;
}

bool TOdmParaBirimKartlar::deleteById(qint64 id)
{
    return del(u"Para Birimi Sil"_s, idColumn + u" = "_s + QString::number(id)) > 0;
}

// One UPDATE sets every row: with id 3, row 3 gets 1 and every other row 0, so no moment holds two
// flags.
void TOdmParaBirimKartlar::setLocal(qint64 id)
{
    execute(u"Yerel Para Birimi"_s, u"update "_s + TBLNM + u" set yerel = case when "_s + idColumn +
                                        u" = "_s + QString::number(id) + u" then 1 else 0 end"_s);
}

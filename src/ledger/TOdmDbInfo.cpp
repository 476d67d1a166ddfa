/*
 * Reads and updates the dbinfo table through TdsHelper. GetAll and GetById run select-all queries,
 * each under its own label. KayitDuzelt writes the editable owner fields of one row, picked by id.
 */
#include "ledger/TOdmDbInfo.h"

#include "data/K.h"

using namespace Qt::StringLiterals;

TOdmDbInfo::TOdmDbInfo() : TdsHelper(u"TOdmDbInfo"_s, EDbInfoHEMembers())
{
    TBLNM = u"dbinfo"_s;
    // The login password never reaches the activity log.
    AddSecretField(u"PASSWORD"_s);
}

void TOdmDbInfo::GetAll()
{
    query(u"DB info"_s, u"select * from "_s + TBLNM);
}

// Returns true only when exactly one row has this id. No row, or more than one, gives false.
bool TOdmDbInfo::GetById(qint64 id)
{
    query(u"DbInfo (id ile)"_s,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id));
    return RecordCount() == 1;
}

// PASSREQ is stored in the form K::BoolSql gives. The password is written as passed, and the
// result of upd is returned unchanged.
bool TOdmDbInfo::KayitDuzelt(qint64 id, const QString &adi, const QString &eposta, const QString &telefon,
                             const QString &password, bool passReq)
{
    ContentValues v;
    v.put(u"ADI"_s, adi);
    v.put(u"EPOSTA"_s, eposta);
    v.put(u"TELEFON"_s, telefon);
    v.put(u"PASSREQ"_s, K::BoolSql(passReq));
    v.put(u"PASSWORD"_s, password);
    return upd(u"Tanım Bilgileri Değiştir"_s, v, id);
}

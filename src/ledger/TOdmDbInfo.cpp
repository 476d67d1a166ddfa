#include "ledger/TOdmDbInfo.h"

#include "data/K.h"

TOdmDbInfo::TOdmDbInfo() : TdsHelper(QStringLiteral("TOdmDbInfo"), EDbInfoHEMembers())
{
    TBLNM = QStringLiteral("dbinfo");
    // The login password never reaches the activity log.
    AddSecretField(QStringLiteral("PASSWORD"));
}

void TOdmDbInfo::GetAll()
{
    query(QStringLiteral("DB info"), QStringLiteral("select * from ") + TBLNM);
}

bool TOdmDbInfo::GetById(qint64 id)
{
    query(QStringLiteral("DbInfo (id ile)"), QStringLiteral("select * from ") + TBLNM +
                                                 QStringLiteral(" where ") + idColumn +
                                                 QStringLiteral(" = ") + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmDbInfo::KayitDuzelt(qint64 id, const QString &adi, const QString &eposta, const QString &telefon,
                             const QString &password, bool passReq)
{
    ContentValues v;
    v.put(QStringLiteral("ADI"), adi);
    v.put(QStringLiteral("EPOSTA"), eposta);
    v.put(QStringLiteral("TELEFON"), telefon);
    v.put(QStringLiteral("PASSREQ"), K::BoolSql(passReq));
    v.put(QStringLiteral("PASSWORD"), password);
    return upd(QStringLiteral("Tanım Bilgileri Değiştir"), v, id);
}

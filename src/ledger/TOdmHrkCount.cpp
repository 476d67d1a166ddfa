#include "ledger/TOdmHrkCount.h"

#include "data/DbError.h"
#include "data/K.h"

using namespace Qt::StringLiterals;

TOdmHrkCount::TOdmHrkCount() : TdsHelper(u"TOdmHrkCount"_s, EHrkCountHEMembers()) {}

int TOdmHrkCount::GetHrkCount(const QString &tblName, const QString &col, const QString &kod)
{
    query(tblName + u" Hareketler Sayısı"_s,
          u"select count(*) as say from "_s + tblName + u" where "_s + col + u'=' + quoteSql(kod));
    return counted();
}

int TOdmHrkCount::counted()
{
    // A count is one row with a number. Read as 0, any other answer would let an account with
    // movements be deleted or change its currency.
    First();
    if (RecordCount() != 1 || IsNull(int(EHrkCountHE::CK_iSAY)))
        throw DbError(u"Kayıt sayısı okunamadı: cevapta sayı yok. Hiçbir şey değiştirilmedi."_s);
    return int(Sayi());
}

int TOdmHrkCount::GetCountWhere(const QString &tblName, const QString &where)
{
    query(tblName + u" Kayıt Sayısı"_s, u"select count(*) as say from "_s + tblName + u" where "_s + where);
    return counted();
}

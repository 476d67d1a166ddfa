#include "ledger/TOdmHrkCount.h"

#include "data/K.h"

using namespace Qt::StringLiterals;

TOdmHrkCount::TOdmHrkCount() : TdsHelper(u"TOdmHrkCount"_s, EHrkCountHEMembers()) {}

int TOdmHrkCount::GetHrkCount(const QString &tblName, const QString &col, const QString &kod)
{
    query(tblName + u" Hareketler Sayısı"_s,
          u"select count(*) as say from "_s + tblName + u" where "_s + col + u'=' + quoteSql(kod));
    First();
    return NotEof() ? int(Sayi()) : 0;
}

int TOdmHrkCount::GetCountWhere(const QString &tblName, const QString &where)
{
    query(tblName + u" Kayıt Sayısı"_s, u"select count(*) as say from "_s + tblName + u" where "_s + where);
    First();
    return NotEof() ? int(Sayi()) : 0;
}

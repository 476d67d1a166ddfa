#include "ledger/TOdmHrkCount.h"

#include "data/K.h"

TOdmHrkCount::TOdmHrkCount() : TdsHelper(QStringLiteral("TOdmHrkCount"), EHrkCountHEMembers()) {}

int TOdmHrkCount::GetHrkCount(const QString &tblName, const QString &col, const QString &kod)
{
    query(tblName + QStringLiteral(" Hareketler Sayısı"), QStringLiteral("select count(*) as say from ") +
                                                              tblName + QStringLiteral(" where ") + col +
                                                              u'=' + quoteSql(kod));
    First();
    return NotEof() ? int(Sayi()) : 0;
}

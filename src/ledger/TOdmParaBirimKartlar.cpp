#include "ledger/TOdmParaBirimKartlar.h"

using namespace Qt::StringLiterals;

TOdmParaBirimKartlar::TOdmParaBirimKartlar() : TdsHelper(u"TOdmParaBirimKartlar"_s, EPBKartHEMembers())
{
    TBLNM = u"pb"_s;
}

void TOdmParaBirimKartlar::GetAll()
{
    query(u"Para Birim Kartları"_s, u"select * from "_s + TBLNM + u" order by sira"_s);
}

void TOdmParaBirimKartlar::GetYPB()
{
    query(u"Para Birim Kartları Yerel"_s,
          u"select * from "_s + TBLNM + u" where yerel=1"_s + u" order by sira"_s);
}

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

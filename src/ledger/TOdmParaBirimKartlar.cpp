#include "ledger/TOdmParaBirimKartlar.h"

TOdmParaBirimKartlar::TOdmParaBirimKartlar()
    : TdsHelper(QStringLiteral("TOdmParaBirimKartlar"), EPBKartHEMembers())
{
    TBLNM = QStringLiteral("pb");
}

void TOdmParaBirimKartlar::GetAll()
{
    query(QStringLiteral("Para Birim Kartları"),
          QStringLiteral("select * from ") + TBLNM + QStringLiteral(" order by sira"));
}

void TOdmParaBirimKartlar::GetYPB()
{
    query(QStringLiteral("Para Birim Kartları Yerel"), QStringLiteral("select * from ") + TBLNM +
                                                           QStringLiteral(" where yerel=1") +
                                                           QStringLiteral(" order by sira"));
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

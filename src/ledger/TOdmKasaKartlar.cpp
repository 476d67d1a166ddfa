/*
 * Configures the shared card helper for cash boxes: the "kaskart" table, listed by order number
 * and then by code, with its own captions. Adding and editing share one value builder and pass
 * through the base's currency check. The movement count is asked of the cash-box movement helper.
 */
#include "ledger/TOdmKasaKartlar.h"

#include "ledger/TOdmKasaKartHrk.h"

using namespace Qt::StringLiterals;

static KartTablosu kasaKartTablosu()
{
    return {u"kaskart"_s,
            u"kaskod"_s,
            u" order by sira,kaskod"_s,
            u"Kasa Kartları"_s,
            u"Kasa Hesap Kartları"_s,
            u"Kasa Kartları (id ile)"_s,
            u"Kasa Hesabı Sil"_s,
            u"Kasa Bakiye Düzenle"_s,
            u"Kasa Kart Ekle"_s,
            u"Kasa Kart Değiştir"_s};
}

// Adding and editing both send all four columns, so an edit rewrites the order number and the
// currency as given.
static ContentValues values(const QString &Akaskod, const QString &Aadi, const QString &Apb,
                            const QString &ASira)
{
    ContentValues v;
    v.put(u"KASKOD"_s, Akaskod);
    v.put(u"ADI"_s, Aadi);
    v.put(u"PB"_s, Apb);
    v.put(u"SIRA"_s, ASira);
    return v;
}

TOdmKasaKartlar::TOdmKasaKartlar() : TOdmKartlar(u"TOdmKasaKartlar"_s, EKasKartHEMembers(), kasaKartTablosu())
{
}

qint64 TOdmKasaKartlar::KayitEkle(const QString &Akaskod, const QString &Aadi, const QString &Apb,
                                  const QString &ASira)
{
    return insertCard(values(Akaskod, Aadi, Apb, ASira));
}

bool TOdmKasaKartlar::KayitDuzelt(qint64 Id, const QString &Akaskod, const QString &Aadi, const QString &Apb,
                                  const QString &ASira)
{
    return updateCard(Id, values(Akaskod, Aadi, Apb, ASira));
}

// Answers the base's GetHrkCount for the current row's code by counting in the movement table.
int TOdmKasaKartlar::countMovements(const QString &kod)
{
    TOdmKasaKartHrk hrk;
    return hrk.GetHrkCount(kod);
}

// A new model per call, so the list is read afresh in the sira-then-code order of the table
// definition.
QString addItemsOnSpinner2Kasa(QStringList *items)
{
    TOdmKasaKartlar model;
    return model.addItemsOnSpinner2(items);
}

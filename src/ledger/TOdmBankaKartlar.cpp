/*
 * Bank account cards on the bankart table, built on TOdmKartlar. A table description gives the
 * base class the code column, the listing order and the Turkish statement labels. Adding and
 * changing a card share one builder of column values. The movement count hook is answered from
 * banhrk through TOdmBankaKartHrk.
 */
#include "ledger/TOdmBankaKartlar.h"

#include "ledger/TOdmBankaKartHrk.h"

using namespace Qt::StringLiterals;

// The order clause starts with a blank so it can be appended straight after a select, listing
// cards sorted by bankod.
static KartTablosu bankaKartTablosu()
{
    return {u"bankart"_s,
            u"bankod"_s,
            u" order by bankod"_s,
            u"Banka Kartları"_s,
            u"Banka Hesap Kartları"_s,
            u"Banka Kartları (id ile)"_s,
            u"Banka Hesap Sil"_s,
            u"Banka Bakiye Düzenle"_s,
            u"Banka Kart Ekle"_s,
            u"Banka Kart Değiştir"_s};
}

// Holds the columns for both insert and update. BAKIYE is not among them, so adding or changing a
// card passes no stored balance.
static ContentValues values(const QString &Abankod, const QString &Aadi, const QString &Apb,
                            const QString &AHsNo)
{
    ContentValues v;
    v.put(u"BANKOD"_s, Abankod);
    v.put(u"ADI"_s, Aadi);
    v.put(u"PB"_s, Apb);
    v.put(u"HSNO"_s, AHsNo);
    return v;
}

TOdmBankaKartlar::TOdmBankaKartlar()
    : TOdmKartlar(u"TOdmBankaKartlar"_s, EBanKartHEMembers(), bankaKartTablosu())
{
}

qint64 TOdmBankaKartlar::KayitEkle(const QString &Abankod, const QString &Aadi, const QString &Apb,
                                   const QString &AHsNo)
{
    return insertCard(values(Abankod, Aadi, Apb, AHsNo));
}

bool TOdmBankaKartlar::KayitDuzelt(qint64 Id, const QString &Abankod, const QString &Aadi, const QString &Apb,
                                   const QString &AHsNo)
{
    return updateCard(Id, values(Abankod, Aadi, Apb, AHsNo));
}

// Answers the per-kind movement count of TOdmKartlar by counting the banhrk rows that carry this
// card code.
int TOdmBankaKartlar::countMovements(const QString &kod)
{
    TOdmBankaKartHrk hrk;
    return hrk.GetHrkCount(kod);
}

QString addItemsOnSpinner2Banka(QStringList *items)
{
    TOdmBankaKartlar model;
    return model.addItemsOnSpinner2(items);
}

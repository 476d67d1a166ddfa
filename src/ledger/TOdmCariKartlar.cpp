/*
 * Cari account cards on the carkart table, built on TOdmKartlar. A table description hands the
 * base class the code column, the listing order and the Turkish statement labels. Adding and
 * changing a card share one builder of column values: code, name, e-mail, telephone and currency
 * code. The movement count hook is answered from carhrk through TOdmCariKartHrk.
 */
#include "ledger/TOdmCariKartlar.h"

#include "ledger/TOdmCariKartHrk.h"

using namespace Qt::StringLiterals;

// The order clause starts with a blank so it can be appended straight after a select, listing
// cards sorted by carkod.
static KartTablosu cariKartTablosu()
{
    return {u"carkart"_s,
            u"carkod"_s,
            u" order by carkod"_s,
            u"Cari Hesap Kartları"_s,
            u"Cari Hesap Kartları"_s,
            u"Cari Hesap Kartları (id ile)"_s,
            u"Cari Hesap Sil"_s,
            u"Cari Bakiye Düzenle "_s,
            u"Cari Kart Ekle"_s,
            u"Cari Kart Değiştir"_s};
}

// Holds the columns for both insert and update. BAKIYE is not among them, so adding or changing a
// card passes no stored balance. The parameter order differs from the column order of ECarKartHE,
// and callers must follow the parameters.
static ContentValues values(const QString &Acarkod, const QString &Aadi, const QString &Aeposta,
                            const QString &Atelefon, const QString &Apb)
{
    ContentValues v;
    v.put(u"CARKOD"_s, Acarkod);
    v.put(u"ADI"_s, Aadi);
    v.put(u"EPOSTA"_s, Aeposta);
    v.put(u"TELEFON"_s, Atelefon);
    v.put(u"PB"_s, Apb);
    return v;
}

TOdmCariKartlar::TOdmCariKartlar() : TOdmKartlar(u"TOdmCariKartlar"_s, ECarKartHEMembers(), cariKartTablosu())
{
}

qint64 TOdmCariKartlar::KayitEkle(const QString &Acarkod, const QString &Aadi, const QString &Aeposta,
                                  const QString &Atelefon, const QString &Apb)
{
    return insertCard(values(Acarkod, Aadi, Aeposta, Atelefon, Apb));
}

bool TOdmCariKartlar::KayitDuzelt(qint64 Id, const QString &Acarkod, const QString &Aadi,
                                  const QString &Aeposta, const QString &Atelefon, const QString &Apb)
{
    return updateCard(Id, values(Acarkod, Aadi, Aeposta, Atelefon, Apb));
}

// Answers the per-kind movement count of TOdmKartlar by counting the carhrk rows that carry this
// card code.
int TOdmCariKartlar::countMovements(const QString &kod)
{
    TOdmCariKartHrk hrk;
    return hrk.GetHrkCount(kod);
}

QString addItemsOnSpinner2Cari(QStringList *items)
{
    TOdmCariKartlar model;
    return model.addItemsOnSpinner2(items);
}

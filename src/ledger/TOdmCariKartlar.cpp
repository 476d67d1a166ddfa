#include "ledger/TOdmCariKartlar.h"

#include "ledger/TOdmCariKartHrk.h"

static KartTablosu cardTable()
{
    return {QStringLiteral("carkart"),
            QStringLiteral("carkod"),
            QStringLiteral(" order by carkod"),
            QStringLiteral("Cari Hesap Kartları"),
            QStringLiteral("Cari Hesap Kartları"),
            QStringLiteral("Cari Hesap Kartları (id ile)"),
            QStringLiteral("Cari Hesap Sil"),
            QStringLiteral("Cari Bakiye Düzenle "),
            QStringLiteral("Cari Kart Ekle"),
            QStringLiteral("Cari Kart Değiştir")};
}

static ContentValues values(const QString &Acarkod, const QString &Aadi, const QString &Aeposta,
                            const QString &Atelefon, const QString &Apb)
{
    ContentValues v;
    v.put(QStringLiteral("CARKOD"), Acarkod);
    v.put(QStringLiteral("ADI"), Aadi);
    v.put(QStringLiteral("EPOSTA"), Aeposta);
    v.put(QStringLiteral("TELEFON"), Atelefon);
    v.put(QStringLiteral("PB"), Apb);
    return v;
}

TOdmCariKartlar::TOdmCariKartlar()
    : TOdmKartlar(QStringLiteral("TOdmCariKartlar"), ECarKartHEMembers(), cardTable())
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

#include "ledger/TOdmKasaKartlar.h"

#include "ledger/TOdmKasaKartHrk.h"

static KartTablosu cardTable()
{
    return {QStringLiteral("kaskart"),
            QStringLiteral("kaskod"),
            QStringLiteral(" order by sira,kaskod"),
            QStringLiteral("Kasa Kartları"),
            QStringLiteral("Kasa Hesap Kartları"),
            QStringLiteral("Kasa Kartları (id ile)"),
            QStringLiteral("Kasa Hesabı Sil"),
            QStringLiteral("Kasa Bakiye Düzenle"),
            QStringLiteral("Kasa Kart Ekle"),
            QStringLiteral("Kasa Kart Değiştir")};
}

static ContentValues values(const QString &Akaskod, const QString &Aadi, const QString &Apb,
                            const QString &ASira)
{
    ContentValues v;
    v.put(QStringLiteral("KASKOD"), Akaskod);
    v.put(QStringLiteral("ADI"), Aadi);
    v.put(QStringLiteral("PB"), Apb);
    v.put(QStringLiteral("SIRA"), ASira);
    return v;
}

TOdmKasaKartlar::TOdmKasaKartlar()
    : TOdmKartlar(QStringLiteral("TOdmKasaKartlar"), EKasKartHEMembers(), cardTable())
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

int TOdmKasaKartlar::countMovements(const QString &kod)
{
    TOdmKasaKartHrk hrk;
    return hrk.GetHrkCount(kod);
}

QString addItemsOnSpinner2Kasa(QStringList *items)
{
    TOdmKasaKartlar model;
    return model.addItemsOnSpinner2(items);
}

#include "ledger/TOdmBankaKartlar.h"

#include "ledger/TOdmBankaKartHrk.h"

static KartTablosu cardTable()
{
    return {QStringLiteral("bankart"),
            QStringLiteral("bankod"),
            QStringLiteral(" order by bankod"),
            QStringLiteral("Banka Kartları"),
            QStringLiteral("Banka Hesap Kartları"),
            QStringLiteral("Banka Kartları (id ile)"),
            QStringLiteral("Banka Hesap Sil"),
            QStringLiteral("Banka Bakiye Düzenle"),
            QStringLiteral("Banka Kart Ekle"),
            QStringLiteral("Banka Kart Değiştir")};
}

static ContentValues values(const QString &Abankod, const QString &Aadi, const QString &Apb,
                            const QString &AHsNo)
{
    ContentValues v;
    v.put(QStringLiteral("BANKOD"), Abankod);
    v.put(QStringLiteral("ADI"), Aadi);
    v.put(QStringLiteral("PB"), Apb);
    v.put(QStringLiteral("HSNO"), AHsNo);
    return v;
}

TOdmBankaKartlar::TOdmBankaKartlar()
    : TOdmKartlar(QStringLiteral("TOdmBankaKartlar"), EBanKartHEMembers(), cardTable())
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

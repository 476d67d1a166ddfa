/*
 * Cari account card model: the carkart columns, add and change taking code, name, e-mail,
 * telephone and currency code, getters for code, telephone and e-mail, and the movement count
 * hook.
 */
#pragma once

#include "ledger/TOdmKartlar.h"

VEZA_COLUMNS(ECarKartHE, CK_iID, CK_iCARKOD, CK_iADI, CK_iBAKIYE, CK_iPB, CK_iTELEFON, CK_iEPOSTA)

class TOdmCariKartlar : public TOdmKartlar
{
public:
    TOdmCariKartlar();
    qint64 KayitEkle(const QString &Acarkod, const QString &Aadi, const QString &Aeposta,
                     const QString &Atelefon, const QString &Apb);
    bool KayitDuzelt(qint64 Id, const QString &Acarkod, const QString &Aadi, const QString &Aeposta,
                     const QString &Atelefon, const QString &Apb);
    QString CariKodu() { return GetString(ECarKartHE::CK_iCARKOD); }
    QString Telefon() { return GetString(ECarKartHE::CK_iTELEFON); }
    QString Eposta() { return GetString(ECarKartHE::CK_iEPOSTA); }

protected:
    // Overridden so the shared card logic counts this kind's movements in carhrk, not another
    // table's.
    int countMovements(const QString &kod) override;
};

// Fills `items` with the codes of every card (a voucher's counter-account list).
QString addItemsOnSpinner2Cari(QStringList *items);

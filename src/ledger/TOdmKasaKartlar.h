/*
 * Declares the cash-box card helper, the columns of a card row, and the free function that lists
 * every cash-box code.
 */
#pragma once

#include "ledger/TOdmKartlar.h"

VEZA_COLUMNS(EKasKartHE, CK_iID, CK_iKASKOD, CK_iADI, CK_iBAKIYE, CK_iPB, CK_iSIRA)

class TOdmKasaKartlar : public TOdmKartlar
{
public:
    TOdmKasaKartlar();
    qint64 KayitEkle(const QString &Akaskod, const QString &Aadi, const QString &Apb, const QString &ASira);
    bool KayitDuzelt(qint64 Id, const QString &Akaskod, const QString &Aadi, const QString &Apb,
                     const QString &ASira);
    QString KasaKodu() { return GetString(EKasKartHE::CK_iKASKOD); }
    qint64 Sira() { return GetInteger(EKasKartHE::CK_iSIRA); }

protected:
    // Supplies the movement count that the base's GetHrkCount asks for.
    int countMovements(const QString &kod) override;
};

// Fills `items` with the codes of every card (a voucher's counter-account list).
QString addItemsOnSpinner2Kasa(QStringList *items);

/*
 * Bank account card model: the bankart columns, add and change taking code, name, currency code
 * and account number, getters for code and account number, and the movement count hook.
 */
#pragma once

#include "ledger/TOdmKartlar.h"

VEZA_COLUMNS(EBanKartHE, CK_iID, CK_iBANKOD, CK_iADI, CK_iBAKIYE, CK_iPB, CK_iHSNO)

class TOdmBankaKartlar : public TOdmKartlar
{
public:
    TOdmBankaKartlar();
    qint64 KayitEkle(const QString &Abankod, const QString &Aadi, const QString &Apb, const QString &AHsNo);
    bool KayitDuzelt(qint64 Id, const QString &Abankod, const QString &Aadi, const QString &Apb,
                     const QString &AHsNo);
    QString BankaKodu() { return GetString(EBanKartHE::CK_iBANKOD); }
    QString HesapNo() { return GetString(EBanKartHE::CK_iHSNO); }

protected:
    // Overridden so the shared card logic counts this kind's movements in banhrk, not another
    // table's.
    int countMovements(const QString &kod) override;
};

// Fills `items` with the codes of every card (a voucher's counter-account list).
QString addItemsOnSpinner2Banka(QStringList *items);

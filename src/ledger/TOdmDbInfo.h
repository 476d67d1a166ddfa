#pragma once

#include "data/TdsHelper.h"

VEZA_COLUMNS(EDbInfoHE, CK_iID, CK_iDBID, CK_iADI, CK_iTELEFON, CK_iEPOSTA, CK_iZAMAN, CK_iPASSREQ,
             CK_iPASSWORD, CK_iMETA)

// The owner definition: the single dbinfo row.
class TOdmDbInfo : public TdsHelper
{
public:
    TOdmDbInfo();
    void GetAll();
    bool GetById(qint64 id);
    bool KayitDuzelt(qint64 id, const QString &adi, const QString &eposta, const QString &telefon,
                     const QString &password, bool passReq);

    qint64 Id() { return GetInteger(0); }
    QString DbId() { return GetString(1); }
    QString Adi() { return GetString(2); }
    QString Telefon() { return GetString(3); }
    QString Eposta() { return GetString(4); }
    QString Zaman() { return GetString(5); }
    bool PassReq() { return GetBoolean(6); }
    QString Password() { return GetString(7); }
    QString Meta() { return GetString(8); }
};

/*
 * Model of the dbinfo table: the column list, queries for all rows or for one row by id, an update
 * of the editable fields, and one getter per column reading the current row.
 */
#pragma once

#include "data/TdsHelper.h"

// DBID, ZAMAN, META and ID have getters only, and KayitDuzelt passes no value for them.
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

    qint64 Id() { return GetInteger(EDbInfoHE::CK_iID); }
    QString DbId() { return GetString(EDbInfoHE::CK_iDBID); }
    QString Adi() { return GetString(EDbInfoHE::CK_iADI); }
    QString Telefon() { return GetString(EDbInfoHE::CK_iTELEFON); }
    QString Eposta() { return GetString(EDbInfoHE::CK_iEPOSTA); }
    QString Zaman() { return GetString(EDbInfoHE::CK_iZAMAN); }
    // Reads PASSREQ as a boolean, matching the K::BoolSql form that KayitDuzelt writes.
    bool PassReq() { return GetBoolean(EDbInfoHE::CK_iPASSREQ); }
    QString Password() { return GetString(EDbInfoHE::CK_iPASSWORD); }
    QString Meta() { return GetString(EDbInfoHE::CK_iMETA); }
};

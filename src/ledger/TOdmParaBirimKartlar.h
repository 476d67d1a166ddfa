#pragma once

#include "data/TdsHelper.h"

VEZA_COLUMNS(EPBKartHE, CK_iID, CK_iPBKOD, CK_iACK, CK_iSIRA, CK_iYEREL)

// The currency table: the codes offered for accounts, and the one flagged local.
class TOdmParaBirimKartlar : public TdsHelper
{
public:
    TOdmParaBirimKartlar();
    void GetAll();
    void GetYPB();
    // Appends every code in display order to `items` when given; returns the local code
    // (of several flagged, the last listed), or "" when none is flagged.
    QString addItemsOnSpinner2(QStringList *items);

    qint64 Id() { return GetInteger(0); }
    QString ParaBirimi() { return GetString(1); }
    QString Adi() { return GetString(2); }
    qint64 Sira() { return GetInteger(3); }
    bool Yerel() { return GetBoolean(4); }
};

// Fills `items` with the currency codes and returns the local one.
QString addItemsOnSpinner2ParaBirim(QStringList *items);

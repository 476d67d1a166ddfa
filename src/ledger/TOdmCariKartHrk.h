/*
 * Cari movement model: the carhrk columns, where srcmdl and srcid tie a row to its operation.
 */
#pragma once

#include "ledger/TOdmHrk.h"

VEZA_COLUMNS(ECarKartHrkHE, CK_iID, CK_iSRCMDL, CK_iSRCTUR, CK_iSRCID, CK_iZAMAN, CK_iCARKOD, CK_iBORC,
             CK_iALCK, CK_iACK)

class TOdmCariKartHrk : public TOdmHrk
{
public:
    TOdmCariKartHrk();
};

/*
 * Bank movement model: the banhrk columns, where srcmdl and srcid tie a row to its operation.
 */
#pragma once

#include "ledger/TOdmHrk.h"

VEZA_COLUMNS(EBanKartHrkHE, CK_iID, CK_iSRCMDL, CK_iSRCTUR, CK_iSRCID, CK_iZAMAN, CK_iBANKOD, CK_iBORC,
             CK_iALCK, CK_iACK)

class TOdmBankaKartHrk : public TOdmHrk
{
public:
    TOdmBankaKartHrk();
};

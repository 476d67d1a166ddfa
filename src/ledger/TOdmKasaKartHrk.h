/*
 * Declares the cash-box movement helper and the columns of one movement row.
 */
#pragma once

#include "ledger/TOdmHrk.h"

VEZA_COLUMNS(EKasKartHrkHE, CK_iID, CK_iSRCMDL, CK_iSRCTUR, CK_iSRCID, CK_iZAMAN, CK_iKASKOD, CK_iBORC,
             CK_iALCK, CK_iACK)

class TOdmKasaKartHrk : public TOdmHrk
{
public:
    TOdmKasaKartHrk();
};

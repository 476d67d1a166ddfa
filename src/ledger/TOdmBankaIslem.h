/*
 * Bank operation model: the banislem columns, in order, and its constructor.
 */
#pragma once

#include "ledger/TOdmIslem.h"

VEZA_COLUMNS(EBankaIslemHE, CK_iID, CK_iIKOD, CK_iZAMAN, CK_iBANKOD, CK_iTUTAR, CK_iKHT, CK_iKHK, CK_iACK,
             CK_iMETA)

class TOdmBankaIslem : public TOdmIslem
{
public:
    TOdmBankaIslem();
};

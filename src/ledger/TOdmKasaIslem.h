/*
 * Declares the cash-box operation helper and the columns by which its rows are read.
 */
#pragma once

#include "ledger/TOdmIslem.h"

VEZA_COLUMNS(EKasaIslemHE, CK_iID, CK_iIKOD, CK_iZAMAN, CK_iKASKOD, CK_iTUTAR, CK_iKHT, CK_iKHK, CK_iACK,
             CK_iMETA)

class TOdmKasaIslem : public TOdmIslem
{
public:
    TOdmKasaIslem();
};

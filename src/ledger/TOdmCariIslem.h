/*
 * Cari operation model: the carislem columns, in order, and its constructor.
 */
#pragma once

#include "ledger/TOdmIslem.h"

VEZA_COLUMNS(ECariIslemHE, CK_iID, CK_iIKOD, CK_iZAMAN, CK_iCARKOD, CK_iTUTAR, CK_iKHT, CK_iKHK, CK_iACK,
             CK_iMETA)

class TOdmCariIslem : public TOdmIslem
{
public:
    TOdmCariIslem();
};

#pragma once

#include "data/TdsHelper.h"

VEZA_COLUMNS(EHrkCountHE, CK_iSAY)

// How many rows of a table carry a code: decides whether an account may be deleted or
// have its code and currency changed.
class TOdmHrkCount : public TdsHelper
{
public:
    TOdmHrkCount();
    int GetHrkCount(const QString &tblName, const QString &col, const QString &kod);
    // Rows of a table meeting a condition the caller builds from quoted values.
    int GetCountWhere(const QString &tblName, const QString &where);
    qint64 Sayi() { return GetInteger(EHrkCountHE::CK_iSAY); }

private:
    // The count the last query brought; throws DbError when it brought no count.
    int counted();
};

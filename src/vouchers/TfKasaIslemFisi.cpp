/*
 * Builds the shared account voucher for cash boxes and names it.
 */
#include "vouchers/TfKasaIslemFisi.h"

using namespace Qt::StringLiterals;

TfKasaIslemFisi::TfKasaIslemFisi(QWidget *parent) : TfHesapIslemFisi(CardKind::Kasa, parent)
{
    setObjectName(u"TfKasaIslemFisi"_s);
}

/*
 * Bank voucher: the account transaction voucher built with CardKind::Banka under its own object
 * name.
 */
#include "vouchers/TfBankaIslemFisi.h"

using namespace Qt::StringLiterals;

TfBankaIslemFisi::TfBankaIslemFisi(QWidget *parent) : TfHesapIslemFisi(CardKind::Banka, parent)
{
    setObjectName(u"TfBankaIslemFisi"_s);
}

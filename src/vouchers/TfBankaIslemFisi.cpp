#include "vouchers/TfBankaIslemFisi.h"

TfBankaIslemFisi::TfBankaIslemFisi(QWidget *parent) : TfHesapIslemFisi(CardKind::Banka, parent)
{
    setObjectName(QStringLiteral("TfBankaIslemFisi"));
}

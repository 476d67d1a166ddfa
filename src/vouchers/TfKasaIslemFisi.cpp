#include "vouchers/TfKasaIslemFisi.h"

TfKasaIslemFisi::TfKasaIslemFisi(QWidget *parent) : TfHesapIslemFisi(CardKind::Kasa, parent)
{
    setObjectName(QStringLiteral("TfKasaIslemFisi"));
}

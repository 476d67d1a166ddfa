#pragma once

#include "vouchers/TfHesapIslemFisi.h"

// Cash collection (65793), cash payment (65794) and transfer between cash boxes (65795).
class TfKasaIslemFisi : public TfHesapIslemFisi
{
    Q_OBJECT
public:
    explicit TfKasaIslemFisi(QWidget *parent = nullptr);
};

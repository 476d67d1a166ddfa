#pragma once

#include "vouchers/TfHesapIslemFisi.h"

// Bank deposit (66049), withdrawal (66050) and transfer between bank accounts (66051).
class TfBankaIslemFisi : public TfHesapIslemFisi
{
    Q_OBJECT
public:
    explicit TfBankaIslemFisi(QWidget *parent = nullptr);
};

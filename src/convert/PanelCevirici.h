#pragma once

#include "data/Money.h"

#include <QString>

// What the voucher's conversion panel gives for one amount: the converted amount, its meta text
// and the automatic description (empty when nothing is converted).
struct PanelCevrimi
{
    Money sonuc;
    QString meta;
    QString ack;
};

// The conversion exactly as a voucher's panel makes it when the user types the amount and the
// rates the method asks for (a rate the method does not use is ignored): its result, its meta
// text and its automatic description.
PanelCevrimi panelCevrimi(const QString &from, const QString &to, const QString &yerel, Money amount,
                          Money fromRate, Money toRate);

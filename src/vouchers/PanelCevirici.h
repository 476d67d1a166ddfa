#pragma once

#include "posting/DemoData.h"

// The conversion exactly as a voucher's panel makes it when the user types the amount and the
// rates the method asks for: its result, its meta text and its automatic description.
DemoCevrim panelCevrimi(const QString &from, const QString &to, const QString &yerel, Money amount,
                        Money fromRate, Money toRate);

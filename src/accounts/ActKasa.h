#pragma once

#include "shell/TaaKart.h"

#include <QString>

// Opens the cash book of a cash box. Returns an empty text.
class ActKasa
{
public:
    ActKasa() = delete;
    static QString Extre(qint64 AId, const NotifyCallback &ACallBack);
};

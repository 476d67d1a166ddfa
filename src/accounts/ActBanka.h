#pragma once

#include "shell/TaaKart.h"

#include <QString>

// Opens the movements of a bank account. Returns an empty text.
class ActBanka
{
public:
    ActBanka() = delete;
    static QString Extre(qint64 AId, const NotifyCallback &ACallBack);
};

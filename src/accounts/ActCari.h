#pragma once

#include "shell/TaaKart.h"

#include <QString>

// Opens the current-account screens (card editor, statement) and holds the card delete rule.
// Every operation returns an empty text.
class ActCari
{
public:
    ActCari() = delete;
    static QString Extre(qint64 AId, const NotifyCallback &ACallBack);
    static QString KartEkle(const NotifyCallback &ACallBack);
    static QString KartGoster(qint64 AId, const NotifyCallback &ACallBack);
    static QString KartEdit(qint64 AId, const NotifyCallback &ACallBack);
    static QString KartDelete(qint64 AId, const NotifyCallback &ACallBack);
};

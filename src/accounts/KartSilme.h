#pragma once

#include "shell/TaaKart.h"

class TOdmKartlar;

// The delete rule shared by the three account kinds: an account that has movements is never
// deleted; otherwise the user is asked, and the opener reloads whatever the answer was.
class KartSilme
{
public:
    KartSilme() = delete;
    // `model` is a fresh card model of the kind concerned.
    static void calistir(TOdmKartlar &model, qint64 AId, const NotifyCallback &ACallBack);
};

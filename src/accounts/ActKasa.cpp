/*
 * Loads the cash book screen before docking it, so it appears complete.
 */
#include "accounts/ActKasa.h"

#include "accounts/TfKasaExtre.h"

QString ActKasa::Extre(qint64 AId, const NotifyCallback &ACallBack)
{
    auto *screen = new TfKasaExtre;
    screen->doLoad(AId, ACallBack);
    dockScreen(screen);
    return QString();
}

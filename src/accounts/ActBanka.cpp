/*
 * Loads the bank statement screen before docking it, so it appears complete.
 */
#include "accounts/ActBanka.h"

#include "accounts/TfBankaExtre.h"

QString ActBanka::Extre(qint64 AId, const NotifyCallback &ACallBack)
{
    auto *screen = new TfBankaExtre;
    screen->doLoad(AId, ACallBack);
    dockScreen(screen);
    return QString();
}

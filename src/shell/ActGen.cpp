/*
 * Creates the owner definition screen, docks it, and loads row 1 for change.
 */
#include "shell/ActGen.h"

#include "shell/TfDbInfo.h"

QString ActGen::DbInfoEdit(const NotifyCallback &ACallBack)
{
    auto *screen = new TfDbInfo;
    dockScreen(screen);
    screen->doLoad(1, ScreenMode::Change, ACallBack);
    return QString();
}

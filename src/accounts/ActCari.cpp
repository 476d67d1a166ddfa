#include "accounts/ActCari.h"

#include "accounts/KartSilme.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfCariKart.h"
#include "ledger/TOdmCariKartlar.h"

// Statements load before they are docked, so they appear complete; editors are docked first,
// so their load already finds them on the stack for the breadcrumb.
QString ActCari::Extre(qint64 AId, const NotifyCallback &ACallBack)
{
    auto *screen = new TfCariExtre;
    screen->doLoad(AId, ACallBack);
    dockScreen(screen);
    return QString();
}

QString ActCari::KartEkle(const NotifyCallback &ACallBack)
{
    auto *screen = new TfCariKart;
    dockScreen(screen);
    screen->doLoad(-1, ScreenMode::Add, ACallBack);
    return QString();
}

QString ActCari::KartGoster(qint64 AId, const NotifyCallback &ACallBack)
{
    auto *screen = new TfCariKart;
    dockScreen(screen);
    screen->doLoad(AId, ScreenMode::View, ACallBack);
    return QString();
}

QString ActCari::KartEdit(qint64 AId, const NotifyCallback &ACallBack)
{
    auto *screen = new TfCariKart;
    dockScreen(screen);
    screen->doLoad(AId, ScreenMode::Change, ACallBack);
    return QString();
}

QString ActCari::KartDelete(qint64 AId, const NotifyCallback &ACallBack)
{
    TOdmCariKartlar model;
    KartSilme::calistir(model, AId, ACallBack);
    return QString();
}

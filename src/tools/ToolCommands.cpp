/*
 * Wires the tool screens into the menus by storing a command for each button name under the menu's
 * commandKey in MenuCommands. It also installs the hook a main menu runs when it opens and the
 * step the workspace runs as it closes. Screens that touch rates are wrapped so the main menu's
 * rate panel is refreshed when they close.
 */
#include "tools/ToolCommands.h"

#include "accounts/TfMainMenu.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "shell/MenuCommands.h"
#include "shell/TfWorkspace.h"
#include "tools/AutomaticBackup.h"
#include "tools/RatesAtStart.h"
#include "tools/TfDovizKurlari.h"
#include "tools/TfExcelImport.h"
#include "tools/TfOnlineKurlar.h"
#include "tools/TfRapKasaDefteri.h"
#include "tools/TfSistemBilgisi.h"
#include "tools/TfYedek.h"

using namespace Qt::StringLiterals;

void registerToolCommands()
{
    MenuCommands::set(TfToolsMenu::commandKey(u"btExcel"_s), [](TaaKart *menu) {
        // The import is owned by the workspace when one exists, and otherwise by the menu that
        // invoked the command.
        QWidget *owner = TfWorkspace::instance() ? static_cast<QWidget *>(TfWorkspace::instance()) : menu;
        TfExcelImport::open(owner);
    });
    MenuCommands::set(TfRaporlar::commandKey(u"btKasaDefteri"_s),
                      [](TaaKart *) { dockScreen(new TfRapKasaDefteri); });

    // Rates: the bulletin, the book's rates (from the tools menu and the main menu's rate panel),
    // and the system information. Screens that change rates bring the main menu's panel up to
    // date when they close.
    auto ratesScreen = [](TaaKart *screen) {
        // The connection has no context object, so it lives as long as the screen. The workspace
        // and its main menu are looked up again at close time, because either may be gone by then.
        QObject::connect(screen, &TaaKart::screenClosed, [] {
            if (TfWorkspace *ws = TfWorkspace::instance(); ws && ws->mainMenu())
                ws->mainMenu()->updateRatesPanel();
        });
        // Connecting comes before docking so that the close signal can't be missed.
        dockScreen(screen);
    };
    MenuCommands::set(TfToolsMenu::commandKey(u"btDovizKur"_s),
                      [ratesScreen](TaaKart *) { ratesScreen(new TfOnlineKurlar); });
    MenuCommands::set(TfToolsMenu::commandKey(u"btKurlar"_s),
                      [ratesScreen](TaaKart *) { ratesScreen(new TfDovizKurlari); });
    MenuCommands::set(TfMainMenu::commandKey(u"pnlDoviz"_s),
                      [ratesScreen](TaaKart *) { ratesScreen(new TfDovizKurlari); });
    MenuCommands::set(TfToolsMenu::commandKey(u"btSistemBilgi"_s),
                      [](TaaKart *) { dockScreen(new TfSistemBilgisi); });
    // fetchRatesAtStart is handed over as a hook; it is not called here.
    TfMainMenu::setOpenedHook(fetchRatesAtStart);
    MenuCommands::set(TfSettingsMenu::commandKey(u"btYedek"_s), [](TaaKart *) { dockScreen(new TfYedek); });
    // AutomaticBackup::onClosing becomes the workspace's closing step rather than a menu command.
    TfWorkspace::setClosingStep(AutomaticBackup::onClosing);
}

/*
 * Binds menu command keys to actions: the main menu's current-account, cash and bank buttons and
 * the settings menu's currency button each dock a newly made list screen. The TaaKart argument is
 * ignored.
 */
#include "accounts/AccountMenus.h"

#include "accounts/TfBankaKartlar.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKartlar.h"
#include "accounts/TfParaBirimleri.h"
#include "accounts/TfSettingsMenu.h"
#include "shell/MenuCommands.h"

using namespace Qt::StringLiterals;

void registerAccountMenuCommands()
{
    MenuCommands::set(u"TfMainMenu::btCari"_s, [](TaaKart *) { dockScreen(new TfCariKartlar); });
    MenuCommands::set(u"TfMainMenu::btKasa"_s, [](TaaKart *) { dockScreen(new TfKasaKartlar); });
    MenuCommands::set(u"TfMainMenu::btBanka"_s, [](TaaKart *) { dockScreen(new TfBankaKartlar); });
    MenuCommands::set(TfSettingsMenu::commandKey(u"btParaBirim"_s),
                      [](TaaKart *) { dockScreen(new TfParaBirimleri); });
}

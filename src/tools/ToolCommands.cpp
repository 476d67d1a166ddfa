#include "tools/ToolCommands.h"

#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "shell/MenuCommands.h"
#include "shell/TfWorkspace.h"
#include "tools/AutomaticBackup.h"
#include "tools/TfExcelImport.h"
#include "tools/TfRapKasaDefteri.h"
#include "tools/TfYedek.h"

using namespace Qt::StringLiterals;

void registerToolCommands()
{
    MenuCommands::set(TfToolsMenu::commandKey(u"btExcel"_s), [](TaaKart *menu) {
        QWidget *owner = TfWorkspace::instance() ? static_cast<QWidget *>(TfWorkspace::instance()) : menu;
        TfExcelImport::open(owner);
    });
    MenuCommands::set(TfRaporlar::commandKey(u"btKasaDefteri"_s),
                      [](TaaKart *) { dockScreen(new TfRapKasaDefteri); });
    MenuCommands::set(TfSettingsMenu::commandKey(u"btYedek"_s), [](TaaKart *) { dockScreen(new TfYedek); });
    TfWorkspace::setClosingStep(AutomaticBackup::onClosing);
}

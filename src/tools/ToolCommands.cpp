#include "tools/ToolCommands.h"

#include "accounts/TfRaporlar.h"
#include "accounts/TfToolsMenu.h"
#include "shell/MenuCommands.h"
#include "shell/TfWorkspace.h"
#include "tools/TfExcelImport.h"
#include "tools/TfIslemAra.h"
#include "tools/TfRapKasaDefteri.h"

using namespace Qt::StringLiterals;

void registerToolCommands()
{
    MenuCommands::set(TfToolsMenu::commandKey(u"btExcel"_s), [](TaaKart *menu) {
        QWidget *owner = TfWorkspace::instance() ? static_cast<QWidget *>(TfWorkspace::instance()) : menu;
        TfExcelImport::open(owner);
    });
    MenuCommands::set(TfRaporlar::commandKey(u"btKasaDefteri"_s),
                      [](TaaKart *) { dockScreen(new TfRapKasaDefteri); });
    MenuCommands::set(TfToolsMenu::commandKey(u"btIslemAra"_s),
                      [](TaaKart *) { dockScreen(new TfIslemAra); });
    MenuCommands::set(TfToolsMenu::commandKey(u"btKayitIzleme"_s), [](TaaKart *) {
        if (TfWorkspace *ws = TfWorkspace::instance())
            ws->openLogWindow();
    });
}

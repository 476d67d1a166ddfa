#include "accounts/AccountMenus.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

namespace {

// Qt aborts without a display; say it in one line instead.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Commands of menu buttons whose screens live outside the shell are registered here
// (MenuCommands::set("TfMainMenu::btCari", ...)), before the main window opens.
void registerMenuCommands()
{
    registerAccountMenuCommands();
    registerToolCommands();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDisplay()) {
        std::fputs("VEZA bir ekran ister: grafik oturum bulunamadı (DISPLAY tanımsız) / "
                   "no display found (DISPLAY is not set).\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Every Turkish letter and the lira sign render in DejaVu.
    app.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    UiMessageService ui;
    setMessageService(&ui);

    DM();
    DMdb();
    registerMenuCommands();

    int rc = 0;
    {
        TfWorkspace workspace(&ui);
        workspace.show();
        rc = app.exec();
    }
    setMessageService(nullptr);
    return rc;
}

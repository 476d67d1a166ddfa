#include "shell/VezaProgram.h"

#include "accounts/AccountMenus.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "tools/AutomaticBackup.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

// The icon's resource lives in a static library: register it by hand.
static void loadIcon(QApplication &app)
{
    Q_INIT_RESOURCE(veza);
    app.setWindowIcon(QIcon(u":/veza/veza.png"_s));
}

VezaProgram::VezaProgram(QApplication &app)
{
    // Every Turkish letter and the lira sign render in DejaVu.
    app.setFont(QFont(u"DejaVu Sans"_s, 9));
    loadIcon(app);

    m_ui = std::make_unique<UiMessageService>();
    setMessageService(m_ui.get());

    DM();
    DMdb();
    // Commands of menu buttons whose screens live outside the shell, before the window opens.
    registerAccountMenuCommands();
    registerToolCommands();

    m_workspace = std::make_unique<TfWorkspace>(m_ui.get());
    m_workspace->show();
    // Once the window is on screen: the automatic backup that failed when the program last closed.
    QTimer::singleShot(0, m_workspace.get(), [] { AutomaticBackup::reportLastFailure(); });
}

VezaProgram::~VezaProgram()
{
    m_workspace.reset();
    setMessageService(nullptr);
}

bool VezaProgram::haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

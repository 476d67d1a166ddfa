// Launched by veza-bench: starts as the program does (--veza) or as a bare Qt Widgets window
// (--minimal), prints "shown" once the first window has been shown and painted, and ends.
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool veza = app.arguments().contains(u"--veza"_s);
    std::unique_ptr<UiMessageService> ui;
    std::unique_ptr<QWidget> window;
    if (veza) {
        app.setFont(QFont(u"DejaVu Sans"_s, 9));
        ui = std::make_unique<UiMessageService>();
        setMessageService(ui.get());
        DM();
        DMdb();
        registerToolCommands();
        window = std::make_unique<TfWorkspace>(ui.get());
    } else {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
    }
    window->show();
    QTimer::singleShot(0, [&] {
        window->repaint();
        std::puts("shown");
        std::fflush(stdout);
        app.quit();
    });
    const int rc = app.exec();
    window.reset();
    setMessageService(nullptr);
    return rc;
}

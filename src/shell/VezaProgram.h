#pragma once

#include <QtGlobal>
#include <memory>

class QApplication;
class TfWorkspace;
class UiMessageService;

// What `veza` does once its QApplication exists: the program font, the real message boxes,
// the settings and connection modules, the menu commands of the screens outside the shell,
// and the main window on the connection choice, shown. The program then runs the event loop;
// an end-to-end test drives the same window instead.
class VezaProgram
{
public:
    explicit VezaProgram(QApplication &app);
    ~VezaProgram(); // closes the main window, then puts the quiet message service back
    VezaProgram(const VezaProgram &) = delete;
    VezaProgram &operator=(const VezaProgram &) = delete;

    TfWorkspace &workspace() const { return *m_workspace; }
    UiMessageService &ui() const { return *m_ui; }

    // True when a window system can be reached (Qt aborts without one).
    static bool haveDisplay();

private:
    std::unique_ptr<UiMessageService> m_ui;
    std::unique_ptr<TfWorkspace> m_workspace;
};

#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QPushButton;
class QWidget;
class TaaKart;

// The commands behind menu buttons whose screens live in other parts of the program. A menu
// button named "btCari" on TfMainMenu looks up the key "TfMainMenu::btCari" when pressed and
// runs what is registered there, with the menu screen as argument (so the handler can create
// its screen and dock it); a button with nothing registered does nothing. Register once at
// start-up (main) or in a test.
class MenuCommands
{
public:
    using Handler = std::function<void(TaaKart *menu)>;

    MenuCommands() = delete;
    static void set(const QString &key, Handler handler); // an empty handler removes the key
    static bool has(const QString &key);
    // Runs the handler inside guarded(); false when nothing is registered or it failed.
    static bool run(const QString &key, TaaKart *menu);
    static void clear();
    // Makes `button` (on `menu`) run the command registered under `key` when pressed.
    static void bind(QAbstractButton *button, TaaKart *menu, const QString &key);
    // A menu screen's button of the usual height, named `name`, in `parent`; bound to the
    // command under menu's key prefix + `name` when `prefix` is given.
    static QPushButton *button(const QString &text, const char *name, QWidget *parent,
                               TaaKart *menu = nullptr, const QString &prefix = {});
};

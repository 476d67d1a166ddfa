/*
 * Keeps a process-wide map from string keys to handlers. Buttons are bound to keys through a
 * clicked connection and look up the handler only when pressed. That is why registration may
 * happen before or after the buttons are built.
 */
#include "shell/MenuCommands.h"

#include "shell/Guard.h"

#include <QAbstractButton>
#include <QHash>
#include <QPushButton>

namespace {

QHash<QString, MenuCommands::Handler> &registry()
{
    // A function-local static, built on first use, so registration from main or from tests does
    // not depend on the order of static initialisation.
    static QHash<QString, MenuCommands::Handler> handlers;
    return handlers;
}

} // namespace

void MenuCommands::set(const QString &key, Handler handler)
{
    if (handler)
        registry().insert(key, std::move(handler));
    else
        registry().remove(key);
}

bool MenuCommands::has(const QString &key)
{
    return registry().contains(key);
}

bool MenuCommands::run(const QString &key, TaaKart *menu)
{
    const auto it = registry().constFind(key);
    if (it == registry().constEnd())
        return false;
    // A copy: the handler may re-register commands while it runs.
    const Handler handler = it.value();
    // guarded() returns true for this void lambda unless the handler throws; a thrown error is
    // shown to the user and gives false.
    return guarded([&] { handler(menu); });
}

void MenuCommands::clear()
{
    registry().clear();
}

void MenuCommands::bind(QAbstractButton *button, TaaKart *menu, const QString &key)
{
    // Leaves the key on the button as a property, readable from outside.
    button->setProperty("menuCommand", key);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    // The key is looked up on every click.
    QObject::connect(button, &QAbstractButton::clicked, button, [menu, key] { run(key, menu); });
}

QPushButton *MenuCommands::button(const QString &text, const char *name, QWidget *parent, TaaKart *menu,
                                  const QString &prefix)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(56);
    if (menu && !prefix.isEmpty())
        bind(b, menu, prefix + b->objectName());
    return b;
}

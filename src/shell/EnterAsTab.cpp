/*
 * Turns a plain Enter or keypad Enter into a Tab for the focused control of one window. It does
 * this through an application-wide event filter. Controls that handle Enter themselves are left
 * alone, and so are controls that opt out through a property. A focused button is clicked instead
 * of being passed over.
 */
#include "shell/EnterAsTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

EnterAsTab::EnterAsTab(QWidget *window) : QObject(window), m_window(window)
{
    // Installed on the application rather than on the window, so key presses reach the filter
    // before the focused child gets them, including those in docked screens.
    qApp->installEventFilter(this);
}

EnterAsTab::~EnterAsTab()
{
    qApp->removeEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Keypad Enter carries KeypadModifier, so that one modifier is ignored; Shift+Enter or
    // Ctrl+Enter still pass through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Only the first delivery, to the focused control: a key a control passes on to its
    // parents must not turn into a Tab there.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w != QApplication::focusWidget() || w->window() != m_window)
        return false;
    // An unset property counts as enabled; only an explicit false opts out.
    if (w->property("enterAsTab").isValid() && !w->property("enterAsTab").toBool())
        return false;
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QAbstractItemView *>(w))
        return false;
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)) {
        auto *button = static_cast<QAbstractButton *>(w);
        if (button->isEnabled())
            button->click();
        // Consumed even when the button is disabled, so Enter never also moves on from it.
        return true;
    }
    // The filter sees this synthetic Tab too, but lets it through because it is not Enter; the
    // widget's own Tab handling then moves focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}

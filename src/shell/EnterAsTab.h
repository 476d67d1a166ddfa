#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Makes Enter move to the next control, as Tab does, in one window and every screen docked
// in it. A focused push or tool button is pressed instead; multi-line editors and grids keep
// their own Enter, and so does any control whose property "enterAsTab" is false.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    // Watches the application's key presses for `window`'s controls.
    explicit EnterAsTab(QWidget *window);
    ~EnterAsTab() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

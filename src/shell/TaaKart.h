#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;

// How a card editor or a voucher is opened: to look at (nothing is saved), to add, to change.
// The numbers are the modes' old values, kept for the logs and the owner definition screen.
enum class ScreenMode { View = 0, Add = 1, Change = 2 };

// Handed by a screen to the screens it opens: they call it (with the control or object that
// changed) after they saved, changed or deleted something, and the opener reloads.
using NotifyCallback = std::function<void(QObject *sender)>;

// The base of every working screen: a header bar with "< Geri" and the title label above a
// body the screen fills. Screens are docked into the main window's stack (TfWorkspace::Dock);
// closing one (btClose, Esc, close()) runs FormClose(), takes it off the stack and frees it.
class TaaKart : public QWidget
{
    Q_OBJECT
public:
    explicit TaaKart(QWidget *parent = nullptr);
    ~TaaKart() override;

    QFrame *hdrPnl = nullptr;       // 64 px along the top
    QPushButton *btClose = nullptr; // "< Geri"; Esc presses it; never takes focus
    QLabel *hdrLbl = nullptr;       // "[Sayfa Başlığı]" until the screen sets its title

    // The area below the header; screens give it their layout.
    QWidget *body() const { return m_body; }

    // The caption (breadcrumb text); the main window's breadcrumb follows at once.
    void setCaption(const QString &caption);
    QString caption() const { return windowTitle(); }

    // Buttons in the header bar: Left stands right of "< Geri", Right at the far end.
    enum class HeaderSide { Left, Right };
    void addHeaderWidget(QWidget *widget, HeaderSide side);

    // The screen's keyboard commands (F2 "Kaydet" and the like). They work while the screen is
    // the visible one, whatever control has the focus; a covered screen never receives them,
    // so with two screens binding the same key the top one gets it.
    void AdoptActions(const QList<QAction *> &actions);

    // Esc presses "< Geri" (on by default; the main menu turns it off).
    void setEscapeCloses(bool on);
    bool escapeCloses() const;

    bool isDocked() const;

public slots:
    virtual void btCloseClick(); // closes the screen

signals:
    void screenClosed(TaaKart *screen);

protected:
    // The screen's own closing work (free models, call the opener back); the base does nothing.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_body = nullptr;
    QHBoxLayout *m_leftButtons = nullptr;
    QHBoxLayout *m_rightButtons = nullptr;
    QAction *m_escape = nullptr;
    bool m_closing = false;
};

// Docks `screen` into the main window as the new visible page. Without a main window (a
// screen tested on its own) the screen is shown as a window of its own. Returns the screen.
TaaKart *dockScreen(TaaKart *screen);

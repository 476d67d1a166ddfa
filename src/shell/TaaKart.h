#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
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

    // Typed work is never thrown away without a word: before "< Geri", Esc or the window's
    // close, a screen with changes asks "Değişiklikler kaydedilsin mi?". Evet saves (a save that
    // succeeds closes the screen itself), Hayır lets it close without saving, İptal stays.
    // True when the screen may close now.
    bool confirmLeave();
    // Whether the user changed a field since the screen was filled (or last saved).
    virtual bool hasChanges() const;

    // Screens that show stored rows (lists, statements, the main menu) reload them on F5 and
    // when they become the visible page again after being covered, since another desk may have
    // posted meanwhile; a reload made by an opener's callback while covered counts.
    bool isReloadable() const { return m_acReload != nullptr; }
    QAction *acReload() const { return m_acReload; }
    void reloadScreen();
    // The workspace's calls: another screen was docked on top; this one is on top again.
    void screenCovered();
    void screenUncovered();

public slots:
    virtual void btCloseClick(); // closes the screen, after confirmLeave()

signals:
    void screenClosed(TaaKart *screen);
    // After every reload of the screen (F5, uncovering, a callback): parts that show stored rows
    // of their own (the main menu's panels) join here.
    void reloaded();

protected:
    // A push button that triggers `a`, named after it ("acYeni" → "btYeni").
    static QPushButton *commandButton(QAction *a, QWidget *parent);
    // The screen's own closing work (free models, call the opener back); the base does nothing.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent *event) override;

    // What "Evet" of confirmLeave() runs: the screen's save.
    virtual void saveChanges() {}
    // What the fields hold now is the unchanged state (after a load or a save).
    void markUnchanged();
    // A screen opened to look at: its fields take no edit and nothing is asked on leaving.
    void setFieldsReadOnly();
    void stopTrackingChanges() { m_tracking = false; }

    // Switches on F5 ("Yenile") and the reload on uncovering; reloadShown() says what reloads.
    void enableReload();
    virtual void reloadShown() {}
    // A reload made another way (an opener's callback): uncovering need not repeat it.
    void markReloaded();
    // While reloadShown() runs: the user asked for it (F5), rather than the screen coming back.
    bool reloadAsked() const { return m_reloadAsked; }

private:
    QWidget *m_body = nullptr;
    QHBoxLayout *m_leftButtons = nullptr;
    QHBoxLayout *m_rightButtons = nullptr;
    QAction *m_escape = nullptr;
    QAction *m_acReload = nullptr;
    bool m_closing = false;
    bool m_tracking = false;
    bool m_stale = false;
    bool m_reloadAsked = false;
    QStringList m_unchanged;
};

// Docks `screen` into the main window as the new visible page. Without a main window (a
// screen tested on its own) the screen is shown as a window of its own. Returns the screen.
TaaKart *dockScreen(TaaKart *screen);

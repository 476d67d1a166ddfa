/*
 * Builds the common screen frame and ties its life to the workspace. The constructor lays out the
 * header bar (back button, two button slots, title) above the body and binds Esc to the back
 * button through an action. Change tracking compares a snapshot of the body with the one stored by
 * markUnchanged(). Reloading is switched on by enableReload() and repeats on uncovering when the
 * screen was marked stale. closeEvent() runs FormClose(), undocks and signals once, guarded by
 * m_closing.
 */
#include "shell/TaaKart.h"

#include "data/Messages.h"
#include "shell/FieldSnapshot.h"
#include "shell/Guard.h"
#include "shell/TfWorkspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TaaKart::TaaKart(QWidget *parent) : QWidget(parent)
{
    // Closing frees the widget, so the destructor, and with it forget(), runs after each close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"[Sayfa Başlığı]"_s);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);

    hdrPnl = new QFrame(this);
    hdrPnl->setObjectName(u"hdrPnl"_s);
    hdrPnl->setFixedHeight(64);
    hdrPnl->setFrameShape(QFrame::StyledPanel);

    btClose = new QPushButton(u"< Geri"_s, hdrPnl);
    btClose->setObjectName(u"btClose"_s);
    btClose->setFixedSize(78, 58);
    btClose->setFocusPolicy(Qt::NoFocus);
    btClose->setAccessibleName(u"Geri"_s);

    hdrLbl = new QLabel(u"[Sayfa Başlığı]"_s, hdrPnl);
    hdrLbl->setObjectName(u"hdrLbl"_s);
    hdrLbl->setAlignment(Qt::AlignCenter);
    QFont hf = hdrLbl->font();
    hf.setPixelSize(32);
    hdrLbl->setFont(hf);

    m_leftButtons = new QHBoxLayout;
    m_rightButtons = new QHBoxLayout;
    auto *header = new QHBoxLayout(hdrPnl);
    header->setContentsMargins(3, 3, 3, 3);
    header->addWidget(btClose);
    header->addLayout(m_leftButtons);
    // Stretch 1 gives the title all free width, which keeps the right-hand slot at the far end.
    header->addWidget(hdrLbl, 1);
    header->addLayout(m_rightButtons);

    m_body = new QWidget(this);
    m_body->setObjectName(u"body"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(hdrPnl);
    layout->addWidget(m_body, 1);

    connect(btClose, &QPushButton::clicked, this, &TaaKart::btCloseClick);

    m_escape = new QAction(u"Geri"_s, this);
    m_escape->setObjectName(u"acEscape"_s);
    m_escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc clicks the button instead of closing directly, so it passes through btCloseClick() and
    // confirmLeave() as a mouse click does; setEscapeCloses(false) disables this action and Esc
    // then does nothing here.
    connect(m_escape, &QAction::triggered, btClose, &QPushButton::click);
    AdoptActions({m_escape});
}

TaaKart::~TaaKart()
{
    // A screen freed without a close (its parent went first) still leaves the stack.
    if (TfWorkspace *ws = TfWorkspace::instance())
        ws->forget(this);
}

void TaaKart::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    // Only a docked screen asks the workspace to rebuild its list.
    if (TfWorkspace *ws = TfWorkspace::instance(); ws && isDocked())
        ws->GetFormList();
}

void TaaKart::addHeaderWidget(QWidget *widget, HeaderSide side)
{
    // Reparented to the header panel, which then owns it, before it goes into the chosen slot.
    widget->setParent(hdrPnl);
    (side == HeaderSide::Left ? m_leftButtons : m_rightButtons)->addWidget(widget);
}

void TaaKart::AdoptActions(const QList<QAction *> &actions)
{
    // Window context on the screen widget: Qt offers the key only to actions whose widget is
    // visible, and a covered screen is hidden. The focus may be anywhere in the window.
    for (QAction *a : actions) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void TaaKart::setEscapeCloses(bool on)
{
    m_escape->setEnabled(on);
}

bool TaaKart::escapeCloses() const
{
    return m_escape->isEnabled();
}

bool TaaKart::isDocked() const
{
    TfWorkspace *ws = TfWorkspace::instance();
    return ws && ws->frmlist().contains(const_cast<TaaKart *>(this));
}

void TaaKart::btCloseClick()
{
    if (confirmLeave())
        close();
}

bool TaaKart::hasChanges() const
{
    // Without tracking (never marked, read-only or stopped) nothing counts as a change; otherwise
    // the body's present snapshot is compared as a whole with the stored one.
    return m_tracking && FieldSnapshot::take(body()) != m_unchanged;
}

bool TaaKart::confirmLeave()
{
    if (!hasChanges())
        return true;
    switch (AskYesNoCancel(u"Değişiklikler kaydedilsin mi?"_s)) {
    case Answer::No:
        return true;
    case Answer::Yes:
        // A save that succeeds closes the screen; one that fails has told why and stays.
        saveChanges();
        // False after Evet whatever the save did, so the caller never closes; a successful save
        // closes the screen itself.
        return false;
    case Answer::Cancel:
        break;
    }
    return false;
}

void TaaKart::markUnchanged()
{
    m_unchanged = FieldSnapshot::take(body());
    m_tracking = true;
}

void TaaKart::setFieldsReadOnly()
{
    FieldSnapshot::makeReadOnly(body());
    m_tracking = false;
}

void TaaKart::enableReload()
{
    // A second call returns here, so F5 is never bound twice.
    if (m_acReload)
        return;
    m_acReload = new QAction(u"Yenile"_s, this);
    m_acReload->setObjectName(u"acReload"_s);
    m_acReload->setShortcut(QKeySequence(Qt::Key_F5));
    m_acReload->setToolTip(u"Yenile (F5)"_s);
    connect(m_acReload, &QAction::triggered, this, [this] {
        // The flag is true only during an F5 reload, so reloadShown() can tell F5 from uncovering,
        // where reloadScreen() is called directly.
        m_reloadAsked = true;
        reloadScreen();
        m_reloadAsked = false;
    });
    AdoptActions({m_acReload});
}

void TaaKart::reloadScreen()
{
    if (!m_acReload)
        return;
    guarded([this] { reloadShown(); });
    // Runs whatever guarded() returned, so the stale mark is cleared and reloaded() emitted after
    // each attempt.
    markReloaded();
}

void TaaKart::markReloaded()
{
    m_stale = false;
    emit reloaded();
}

void TaaKart::screenCovered()
{
    m_stale = true;
}

void TaaKart::screenUncovered()
{
    // A callback reload while covered went through markReloaded(), which cleared the mark, so
    // uncovering does not reload a second time.
    if (m_stale && m_acReload)
        reloadScreen();
    m_stale = false;
}

void TaaKart::closeEvent(QCloseEvent *event)
{
    // A second close event is accepted without running FormClose(), Undock() and screenClosed()
    // again.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    FormClose();
    if (TfWorkspace *ws = TfWorkspace::instance())
        ws->Undock(this);
    emit screenClosed(this);
    event->accept();
}

TaaKart *dockScreen(TaaKart *screen)
{
    if (TfWorkspace *ws = TfWorkspace::instance())
        ws->Dock(screen);
    else
        screen->show();
    return screen;
}

QPushButton *TaaKart::commandButton(QAction *a, QWidget *parent)
{
    auto *b = new QPushButton(a->text(), parent);
    // mid(2) drops the first two characters: "acYeni" gives "Yeni", then "btYeni".
    b->setObjectName(u"bt"_s + a->objectName().mid(2));
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

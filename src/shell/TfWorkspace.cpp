/*
 * Runs the main window: it first offers a choice of connection, then hosts a stack of TaaKart
 * screens. A QStackedWidget switches between the choice page and the page area. Each connect
 * button selects a backend through BookSession inside guarded. openWorkspace then opens the book
 * (asking TfLogin for the password), switches pages and docks the main menu. m_frmlist is the
 * screen stack: Dock pushes onto it, Undock pops from it, and GetFormList rewrites the breadcrumb
 * after each change. File-level globals hold the single instance, the current title and the
 * closing step for the static accessors.
 */
#include "shell/TfWorkspace.h"

#include "accounts/TfMainMenu.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "ledger/TOdmDbInfo.h"
#include "session/BookSession.h"
#include "shell/EnterAsTab.h"
#include "shell/Guard.h"
#include "shell/IpAddressEdit.h"
#include "shell/TfLogin.h"
#include "shell/UiMessageService.h"
#include "version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Set by the constructor; the destructor clears it only if it still points at that window.
TfWorkspace *g_instance = nullptr;
QString g_applicationTitle;
std::function<void()> g_closingStep;

// The presets also mean "nothing entered yet": btTelefonClick and btSunucuClick refuse an address
// equal to them.
constexpr quint32 kPhonePreset = 0xC0A80100; // 192.168.1.0
constexpr quint32 kServerPreset = 0;         // 0.0.0.0

// The same settings group is used by both readSettings and writeSettings, so the keys written on
// close are found again at start.
const QString kGroup = u"fWorkspace"_s;

// Editors share one look: lime while focused, light green under the mouse, grey when disabled.
const QString kEditorLook =
    u"QLineEdit:hover, QComboBox:hover, QAbstractSpinBox:hover, QPlainTextEdit:hover, QTextEdit:hover "
    "{ background-color: rgb(176, 255, 176); }\n"
    "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus "
    "{ background-color: lime; }\n"
    "QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled, QPlainTextEdit:disabled, "
    "QTextEdit:disabled { background-color: rgb(221, 221, 221); color: gray; }\n"_s;

// `index` picks both the glyph and the colour, so only 0, 1 and 2 are valid; buildPageArea passes
// exactly those. Index 0 draws three letters, so it gets a 10 px font instead of 18 px to fit the
// 32 px circle.
QIcon webIcon(int index)
{
    static const char16_t *const glyphs[] = {u"www", u"?", u"@"};
    static const QColor colours[] = {QColor(30, 110, 190), QColor(40, 150, 70), QColor(200, 110, 20)};
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[index]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::white);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(index == 0 ? 10 : 18);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf16(glyphs[index]));
    return QIcon(pm);
}

// Walks the focus chain starting just after `screen` and stops when the chain comes back to
// `screen` or ends. Widgets outside the screen are skipped. The first one that takes Tab focus and
// is enabled and visible relative to the screen wins; null means none qualifies.
QWidget *firstFocusable(QWidget *screen)
{
    for (QWidget *w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        if (!screen->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && w->isEnabled())
            return w;
    }
    return nullptr;
}

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TfWorkspace *TfWorkspace::instance()
{
    return g_instance;
}

QString TfWorkspace::applicationTitle()
{
    return g_applicationTitle;
}

QString TfWorkspace::versionText()
{
    return u"V:"_s + QString::fromUtf8(kVezaVersion);
}

QString TfWorkspace::defaultCaption()
{
    return u"VEZA - Korent Yazılım Genel Kayıt Sistemi"_s;
}

// The order matters: the pages are built before readSettings, which writes into the IP fields they
// create.
TfWorkspace::TfWorkspace(UiMessageService *ui, QWidget *parent) : QMainWindow(parent), m_ui(ui)
{
    g_instance = this;
    setObjectName(u"fWorkspace"_s);
    setWindowTitle(defaultCaption());
    g_applicationTitle = defaultCaption();
    // The fixed size is also what readSettings centres with, since it uses width() and height().
    setFixedSize(1000, 700);
    setStyleSheet(kEditorLook);

    m_pages = new QStackedWidget(this);
    choicePanel = buildChoice();
    pageArea = buildPageArea();
    m_pages->addWidget(choicePanel);
    m_pages->addWidget(pageArea);
    m_pages->setCurrentWidget(choicePanel);
    setCentralWidget(m_pages);

    statusPanel0 = new QLabel(u"VEZA "_s + versionText(), this);
    statusPanel0->setObjectName(u"statusPanel0"_s);
    statusPanel0->setMinimumWidth(80);
    statusPanel1 = new QLabel(this);
    statusPanel1->setObjectName(u"statusPanel1"_s);
    statusPanel1->setMinimumWidth(100);
    statusBar()->addWidget(statusPanel0);
    statusBar()->addWidget(statusPanel1, 1);
    statusBar()->setSizeGripEnabled(false);
    // The service writes its status texts into this label; the destructor hands it back as null.
    if (m_ui)
        m_ui->setStatusLabel(statusPanel1);

    new EnterAsTab(this);
    auto *logKey = new QShortcut(QKeySequence(u"Ctrl+Shift+L"_s), this);
    connect(logKey, &QShortcut::activated, this, &TfWorkspace::openLogWindow);

    // This runs last because it needs the IP editors and the final window size.
    readSettings();
}

TfWorkspace::~TfWorkspace()
{
    // The check prevents a second window's pointer from being wiped when an older window is
    // destroyed.
    if (g_instance == this)
        g_instance = nullptr;
    // Screens still docked go with their parent panel; the stack no longer knows them.
    m_frmlist.clear();
    if (m_ui)
        m_ui->setStatusLabel(nullptr);
}

QWidget *TfWorkspace::buildChoice()
{
    auto *page = new QWidget;
    page->setObjectName(u"choicePanel"_s);

    auto *titleBox = new QFrame(page);
    titleBox->setFrameShape(QFrame::StyledPanel);
    auto *title = new QLabel(u"KORENT YAZILIM GENEL KAYIT SİSTEMİ"_s, titleBox);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPixelSize(30);
    tf.setBold(true);
    title->setFont(tf);
    lblVersion = new QLabel(versionText(), titleBox);
    lblVersion->setObjectName(u"lblVersion"_s);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *titleLayout = new QGridLayout(titleBox);
    titleLayout->addWidget(lblVersion, 0, 0, Qt::AlignRight | Qt::AlignTop);
    titleLayout->addWidget(title, 1, 0);
    titleLayout->setRowMinimumHeight(1, 90);

    auto *bar = new QLabel(u"Başlamak için Bağlantınızı seçin"_s, page);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::StyledPanel);
    QFont bf = bar->font();
    bf.setPixelSize(18);
    bar->setFont(bf);
    bar->setMinimumHeight(36);

    // Returns the frame together with its layout, so each caller can add its own widgets under the
    // bold 15 px heading.
    auto makePanel = [page](const QString &heading) {
        auto *panel = new QFrame(page);
        panel->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(panel);
        auto *h = wrappedLabel(heading, panel);
        QFont hf = h->font();
        hf.setBold(true);
        hf.setPixelSize(15);
        h->setFont(hf);
        layout->addWidget(h);
        return std::make_pair(panel, layout);
    };
    auto bigButton = [](const QString &text, QWidget *parent, const char *name) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(48);
        return b;
    };

    // The phone or tablet.
    auto [phone, phoneLayout] =
        makePanel(u"Android İşletim Sistemli Telefon veya Tablete Bağlanarak İşlem Yap"_s);
    phoneLayout->addWidget(wrappedLabel(u"Mobil cihazınızdan Bağlan menüsüne girip 'Bağlantıya "
                                        "İzin Ver'e dokunun. Ekrandaki IP adresini buraya yazın"_s,
                                        phone));
    JvIPAddress2 = new IpAddressEdit(phone);
    JvIPAddress2->setObjectName(u"JvIPAddress2"_s);
    JvIPAddress2->setAccessibleName(u"Mobil cihazın IP adresi"_s);
    JvIPAddress2->setAddress(kPhonePreset);
    phoneLayout->addWidget(JvIPAddress2);
    phoneLayout->addStretch();
    btTelefon = bigButton(u"Telefon/Tablete Bağlan"_s, phone, "btTelefon");
    phoneLayout->addWidget(btTelefon);

    // This computer.
    auto [local, localLayout] = makePanel(u"Bu Bilgisayarda Kayıtlı Veritabanına Bağlanarak İşlem Yap"_s);
    // The folder is taken once, when the page is built.
    lblKlasor = wrappedLabel(u"Klasör: "_s + QDir::toNativeSeparators(programFolder()), local);
    lblKlasor->setObjectName(u"lblKlasor"_s);
    localLayout->addWidget(lblKlasor);
    localLayout->addStretch();
    btYerel = bigButton(u"Bu Bilgisayara Bağlan"_s, local, "btYerel");
    localLayout->addWidget(btYerel);

    // Another computer, or the demonstration server.
    auto [remote, remoteLayout] =
        makePanel(u"Başka Bir Bilgisayarda Kayıtlı Veritabanına Bağlanarak İşlem Yap"_s);
    auto *ipCaption = new QLabel(u"Sunucu IP Adresi"_s, remote);
    JvIPAddress1 = new IpAddressEdit(remote);
    JvIPAddress1->setObjectName(u"JvIPAddress1"_s);
    JvIPAddress1->setAddress(kServerPreset);
    ipCaption->setBuddy(JvIPAddress1);
    remoteLayout->addWidget(ipCaption);
    remoteLayout->addWidget(JvIPAddress1);
    remoteLayout->addStretch();
    btSunucu = bigButton(u"Başka Bilgisayara Bağlan"_s, remote, "btSunucu");
    remoteLayout->addWidget(btSunucu);
    btTestSunucu = new QPushButton(u"Test Sunucusuna Bağlan"_s, remote);
    btTestSunucu->setObjectName(u"btTestSunucu"_s);
    // The demo-server button stays small and right-aligned under the main remote button.
    remoteLayout->addWidget(btTestSunucu, 0, Qt::AlignRight);

    auto *panels = new QHBoxLayout;
    panels->addWidget(phone, 1);
    panels->addWidget(local, 1);
    panels->addWidget(remote, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(titleBox);
    layout->addWidget(bar);
    layout->addLayout(panels, 1);

    connect(btTelefon, &QPushButton::clicked, this, &TfWorkspace::btTelefonClick);
    connect(btYerel, &QPushButton::clicked, this, &TfWorkspace::btYerelClick);
    connect(btSunucu, &QPushButton::clicked, this, &TfWorkspace::btSunucuClick);
    connect(btTestSunucu, &QPushButton::clicked, this, &TfWorkspace::btTestSunucuClick);
    return page;
}

QWidget *TfWorkspace::buildPageArea()
{
    auto *page = new QWidget;
    page->setObjectName(u"pageArea"_s);

    auto *header = new QFrame(page);
    header->setFixedHeight(38);
    header->setFrameShape(QFrame::StyledPanel);
    hdrLbl = new QLabel(u"Ana Menü"_s, header);
    hdrLbl->setObjectName(u"hdrLbl"_s);
    auto *contact = new QLabel(u"Bize Ulaşın:"_s, header);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(hdrLbl, 1);
    headerLayout->addWidget(contact);
    static const char16_t *const names[] = {u"Web sitemiz", u"Destek sayfamız", u"İletişim sayfamız"};
    // The loop index drives the icon, the tooltip and the URL number. The URL number is i + 1, so
    // the three buttons ask webUrl for 1, 2 and 3.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(header);
        b->setObjectName(u"btWeb%1"_s.arg(i + 1));
        b->setFixedSize(38, 38);
        b->setIcon(webIcon(i));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QString::fromUtf16(names[i]));
        b->setAccessibleName(QString::fromUtf16(names[i]));
        // `i` is captured by value, so each button keeps its own number after the loop ends.
        connect(b, &QToolButton::clicked, this, [i] {
            const QString url = VezaSettings::webUrl(i + 1);
            if (!OpenUrl(url))
                ShowError(u"Web sayfası açılamadı: "_s + url);
        });
        headerLayout->addWidget(b);
        btWeb[i] = b;
    }

    Panel1 = new QWidget(page);
    Panel1->setObjectName(u"Panel1"_s);
    auto *dockLayout = new QVBoxLayout(Panel1);
    dockLayout->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(Panel1, 1);
    return page;
}

// ---- Screen stack ----

void TfWorkspace::Dock(TaaKart *screen)
{
    // A null screen is ignored.
    if (!screen)
        return;
    // Docking a screen that is already in the stack moves it to the top instead of adding a
    // duplicate. For example, Dock(B) on [A, B, C] first gives [A, C]; C is then hidden and
    // covered, and B is appended to give [A, C, B].
    if (m_frmlist.contains(screen))
        m_frmlist.removeAll(screen);
    // The old top is hidden before the new screen is appended, so topScreen still returns the
    // previous page here.
    if (TaaKart *top = topScreen()) {
        top->hide();
        top->screenCovered();
    }
    m_frmlist.append(screen);
    GetFormList();
    // setParent with Qt::Widget embeds the screen even if it was a separate window, and it hides
    // the widget. That is why show() follows after the layout takes it.
    screen->setParent(Panel1, Qt::Widget);
    Panel1->layout()->addWidget(screen);
    screen->show();
    // The focus goes into the new page, so its keys (Enter as Tab, its own keys) work at once.
    if (QWidget *f = screen->focusWidget())
        f->setFocus();
    else if (QWidget *first = firstFocusable(screen))
        first->setFocus(Qt::TabFocusReason);
    else
        screen->setFocus();
    messages().processEvents();
}

void TfWorkspace::Undock(TaaKart *screen)
{
    // An empty stack makes Undock do nothing.
    if (m_frmlist.isEmpty())
        return;
    if (!screen)
        screen = m_frmlist.last();
    // Whether the screen was on top must be known before it is removed, because removal changes
    // last().
    const bool wasTop = m_frmlist.last() == screen;
    // A screen that is not in the stack is ignored, and the breadcrumb is left alone.
    if (!m_frmlist.removeOne(screen))
        return;
    // A page is re-shown only when the top was removed and another remains. Removing a lower
    // screen leaves the visible page untouched. Undock never hides or reparents the removed screen
    // itself.
    if (wasTop && !m_frmlist.isEmpty()) {
        TaaKart *top = m_frmlist.last();
        top->show();
        top->update();
        if (QWidget *f = top->focusWidget())
            f->setFocus();
        GetFormList();
        // What it shows may have changed meanwhile, here or at another desk.
        top->screenUncovered();
        return;
    }
    GetFormList();
}

// Unlike Undock, this neither re-shows the screen below nor refreshes the breadcrumb.
void TfWorkspace::forget(TaaKart *screen)
{
    m_frmlist.removeAll(screen);
}

// Screens with captions "A" and "B" give "A / B"; an empty stack gives an empty header.
QString TfWorkspace::GetFormList()
{
    QStringList captions;
    for (TaaKart *s : std::as_const(m_frmlist))
        captions << s->caption();
    const QString text = captions.join(u" / "_s);
    hdrLbl->setText(text);
    return text;
}

// ---- Connection ----

QString TfWorkspace::databasePath()
{
    return BookSession::databasePath();
}

void TfWorkspace::SelectBackEnd(Backend type)
{
    BookSession::selectBackEnd(type);
}

bool TfWorkspace::isChoosing() const
{
    return m_pages->currentWidget() == choicePanel;
}

// address() is empty when the field does not hold a valid address. Both that case and the
// untouched preset are rejected before any connection attempt.
void TfWorkspace::btTelefonClick()
{
    const auto address = JvIPAddress2->address();
    if (!address || *address == kPhonePreset) {
        ShowError(u"Mobil cihazın IP adresini kontrol edin"_s);
        return;
    }
    // The workspace opens only when guarded reports that the selection went through.
    if (guarded([&] { BookSession::selectPhone(IpAddressEdit::dotted(*address)); }))
        openWorkspace();
}

void TfWorkspace::btYerelClick()
{
    // An empty server name selects the database on this computer.
    if (!guarded([] { BookSession::selectServer(QString()); }))
        return;
    // A declined prompt or a failed creation leaves no book, so the second check below keeps the
    // workspace closed.
    if (!BookSession::localBookExists() &&
        AskYesNo(u"Veritabanı bulunamadı, yeni bir veritabanı oluşturulsun mu?"_s)) {
        if (!guarded([] { BookSession::createLocalBook(); }))
            return;
    }
    if (BookSession::localBookExists())
        openWorkspace();
}

void TfWorkspace::btSunucuClick()
{
    const auto address = JvIPAddress1->address();
    if (!address || *address == kServerPreset) {
        ShowError(u"Sunucunun IP adresini kontrol edin"_s);
        return;
    }
    if (guarded([&] { BookSession::selectServer(IpAddressEdit::dotted(*address)); }))
        openWorkspace();
}

void TfWorkspace::btTestSunucuClick()
{
    if (guarded([] { BookSession::selectDemoServer(); }))
        openWorkspace();
}

// On any failure (a guarded error, a refused password, or no owner returned) the choice page stays
// as it is.
bool TfWorkspace::openWorkspace()
{
    std::optional<QString> owner;
    if (!guarded([&] {
            owner = BookSession::open([this](TOdmDbInfo &dbi) { return TfLogin::Login(this, dbi); });
        }) ||
        !owner)
        return false;

    // The page area is shown before the menu is docked. FMainMenuForm is set before SetTitle so
    // the menu header gets the owner's name too.
    showPageArea();
    auto *menu = new TfMainMenu;
    FMainMenuForm = menu;
    SetTitle(*owner);
    Dock(menu);
    // A failure to read the currency does not undo the opening: the result is ignored.
    guarded([] { BookSession::readLocalCurrency(); });
    return true;
}

void TfWorkspace::showPageArea()
{
    m_pages->setCurrentWidget(pageArea);
}

// This only switches pages; the screens stay docked. reopenBook closes them first.
void TfWorkspace::showChoice()
{
    m_pages->setCurrentWidget(choicePanel);
    setWindowTitle(defaultCaption());
    g_applicationTitle = defaultCaption();
}

void TfWorkspace::SetTitle(const QString &text)
{
    setWindowTitle(text);
    g_applicationTitle = text;
    // The menu header takes the first 40 characters, while the window title keeps the whole text.
    if (TfMainMenu *menu = mainMenu())
        menu->hdrLbl->setText(text.left(40));
}

// The title comes from the sender's "text" property; a sender without one gives an empty title.
void TfWorkspace::DbInfoCallBack(QObject *sender)
{
    if (sender)
        SetTitle(sender->property("text").toString());
}

// The QPointer lets the callback outlive the window: once the window is destroyed, a call does
// nothing.
NotifyCallback TfWorkspace::dbInfoCallBack()
{
    QPointer<TfWorkspace> self(this);
    return [self](QObject *sender) {
        if (self)
            self->DbInfoCallBack(sender);
    };
}

TfMainMenu *TfWorkspace::mainMenu() const
{
    // In this file, openWorkspace is the only place that sets a non-null value, and it is always a
    // TfMainMenu. The QPointer turns null when the menu is destroyed.
    return static_cast<TfMainMenu *>(FMainMenuForm.data());
}

void TfWorkspace::mainMenuClosed(TfMainMenu *menu)
{
    if (FMainMenuForm == menu)
        FMainMenuForm = nullptr;
}

bool TfWorkspace::OpenUrl(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

void TfWorkspace::openLogWindow()
{
    if (m_ui)
        m_ui->openLogWindow(this);
}

// ---- Settings and closing ----

void TfWorkspace::readSettings()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    bool ok = false;
    // A missing or non-numeric key leaves `ok` false, so the field keeps its preset.
    const int server = s.value(u"JvIPAddress1"_s).toInt(&ok);
    if (ok)
        JvIPAddress1->setAddress(IpAddressEdit::fromStored(server));
    const int phone = s.value(u"JvIPAddress2"_s).toInt(&ok);
    if (ok)
        JvIPAddress2->setAddress(IpAddressEdit::fromStored(phone));
    bool okLeft = false, okTop = false;
    const int left = s.value(u"Left"_s).toInt(&okLeft);
    const int top = s.value(u"Top"_s).toInt(&okTop);
    s.endGroup();

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a rect of the window's own size is used, which centres the window
    // at the origin.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1000, 700);
    // The saved position is used only if the window would still overlap the available area there.
    // Otherwise the window is centred: on a 1920×1040 area at 0,0, a 1000×700 window goes to (460,
    // 170).
    if (okLeft && okTop && avail.intersects(QRect(left, top, width(), height())))
        move(left, top);
    else
        move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height()) / 2);
}

void TfWorkspace::writeSettings()
{
    const auto s = VezaSettings::forWriting();
    s->beginGroup(kGroup);
    // An address that is not valid is not written, so the previously stored value remains.
    if (const auto a = JvIPAddress1->address())
        s->setValue(u"JvIPAddress1"_s, IpAddressEdit::toStored(*a));
    if (const auto a = JvIPAddress2->address())
        s->setValue(u"JvIPAddress2"_s, IpAddressEdit::toStored(*a));
    s->setValue(u"Left"_s, x());
    s->setValue(u"Top"_s, y());
    s->endGroup();
    s->sync();
    // A write failure is only logged; closing goes on.
    if (s->status() != QSettings::NoError)
        WriteLogError(u"Ayar dosyası yazılamadı: "_s + QDir::toNativeSeparators(settingsPath()));
}

void TfWorkspace::setClosingStep(std::function<void()> step)
{
    g_closingStep = std::move(step);
}

// There are two false outcomes. If the screen is still in the stack, the user cancelled. If it is
// gone, its own save closed it and the loop goes on.
bool TfWorkspace::closeScreens()
{
    // Always the top one, until none is left; a screen with typed work asks first, and its
    // "İptal" (or a save that fails) keeps it open.
    while (!m_frmlist.isEmpty()) {
        TaaKart *top = m_frmlist.last();
        if (!top->confirmLeave()) {
            if (m_frmlist.contains(top))
                return false;
            continue; // saved, and closed by its save
        }
        top->close();
        // The screen is removed only if it is still on top, since closing it may already have
        // undocked it.
        if (!m_frmlist.isEmpty() && m_frmlist.last() == top)
            m_frmlist.removeLast();
    }
    return true;
}

bool TfWorkspace::reopenBook(const std::function<void()> &change)
{
    // If a screen stays open, nothing is closed and the connection is untouched.
    if (!closeScreens())
        return false;
    showChoice();
    DMdb().close();
    const bool changed = guarded(change);
    // The book again: the new one, or the one that was there when the change failed.
    const bool open = openWorkspace();
    return changed && open;
}

void TfWorkspace::closeEvent(QCloseEvent *event)
{
    // The screens are closed first, so a cancel leaves the window and connection exactly as they
    // were.
    if (!closeScreens()) {
        event->ignore();
        return;
    }
    // Only once the user has agreed to close: the automatic backup.
    if (g_closingStep)
        g_closingStep();
    if (m_ui && m_ui->logWindow())
        m_ui->logWindow()->close();
    // The settings are written last, after the user has agreed to close, so the saved position is
    // the final one.
    writeSettings();
    event->accept();
}

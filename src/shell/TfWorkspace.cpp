#include "shell/TfWorkspace.h"

#include "accounts/TfMainMenu.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "data/TSQLiteHelper.h"
#include "ledger/TOdmDbInfo.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "shell/EnterAsTab.h"
#include "shell/Guard.h"
#include "shell/IpAddressEdit.h"
#include "shell/TfLogin.h"
#include "shell/UiMessageService.h"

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

namespace {

TfWorkspace *g_instance = nullptr;
QString g_applicationTitle;

constexpr quint32 kPhonePreset = 0xC0A80100; // 192.168.1.0
constexpr quint32 kServerPreset = 0;         // 0.0.0.0

const QString kGroup = QStringLiteral("fWorkspace");

// Editors share one look: lime while focused, light green under the mouse, grey when disabled.
const QString kEditorLook = QStringLiteral(
    "QLineEdit:hover, QComboBox:hover, QAbstractSpinBox:hover, QPlainTextEdit:hover, QTextEdit:hover "
    "{ background-color: rgb(176, 255, 176); }\n"
    "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus "
    "{ background-color: lime; }\n"
    "QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled, QPlainTextEdit:disabled, "
    "QTextEdit:disabled { background-color: rgb(221, 221, 221); color: gray; }\n");

// The phone's SQL port: 8080 as the phone app listens, settable for the emulator on a free port.
QString phonePort()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    const QString text =
        s.value(QStringLiteral("Phone/SqlPort"), QStringLiteral("8080")).toString().trimmed();
    bool ok = false;
    const uint port = text.toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? QString::number(port) : QStringLiteral("8080");
}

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
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(index == 0 ? 10 : 18);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf16(glyphs[index]));
    return QIcon(pm);
}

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

QString TfWorkspace::defaultCaption()
{
    return QStringLiteral("VEZA - Korent Yazılım Genel Kayıt Sistemi");
}

TfWorkspace::TfWorkspace(UiMessageService *ui, QWidget *parent) : QMainWindow(parent), m_ui(ui)
{
    g_instance = this;
    setObjectName(QStringLiteral("fWorkspace"));
    setWindowTitle(defaultCaption());
    g_applicationTitle = defaultCaption();
    setFixedSize(1000, 700);
    setStyleSheet(kEditorLook);

    m_pages = new QStackedWidget(this);
    choicePanel = buildChoice();
    pageArea = buildPageArea();
    m_pages->addWidget(choicePanel);
    m_pages->addWidget(pageArea);
    m_pages->setCurrentWidget(choicePanel);
    setCentralWidget(m_pages);

    statusPanel0 = new QLabel(QStringLiteral("VEZA ") + versionText(), this);
    statusPanel0->setObjectName(QStringLiteral("statusPanel0"));
    statusPanel0->setMinimumWidth(80);
    statusPanel1 = new QLabel(this);
    statusPanel1->setObjectName(QStringLiteral("statusPanel1"));
    statusPanel1->setMinimumWidth(100);
    statusBar()->addWidget(statusPanel0);
    statusBar()->addWidget(statusPanel1, 1);
    statusBar()->setSizeGripEnabled(false);
    if (m_ui)
        m_ui->setStatusLabel(statusPanel1);

    new EnterAsTab(this);
    auto *logKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(logKey, &QShortcut::activated, this, &TfWorkspace::openLogWindow);

    readSettings();
}

TfWorkspace::~TfWorkspace()
{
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
    page->setObjectName(QStringLiteral("choicePanel"));

    auto *titleBox = new QFrame(page);
    titleBox->setFrameShape(QFrame::StyledPanel);
    auto *title = new QLabel(QStringLiteral("KORENT YAZILIM GENEL KAYIT SİSTEMİ"), titleBox);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPixelSize(30);
    tf.setBold(true);
    title->setFont(tf);
    lblVersion = new QLabel(versionText(), titleBox);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *titleLayout = new QGridLayout(titleBox);
    titleLayout->addWidget(lblVersion, 0, 0, Qt::AlignRight | Qt::AlignTop);
    titleLayout->addWidget(title, 1, 0);
    titleLayout->setRowMinimumHeight(1, 90);

    auto *bar = new QLabel(QStringLiteral("Başlamak için Bağlantınızı seçin"), page);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::StyledPanel);
    QFont bf = bar->font();
    bf.setPixelSize(18);
    bar->setFont(bf);
    bar->setMinimumHeight(36);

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
        makePanel(QStringLiteral("Android İşletim Sistemli Telefon veya Tablete Bağlanarak İşlem Yap"));
    phoneLayout->addWidget(
        wrappedLabel(QStringLiteral("Mobil cihazınızdan Bağlan menüsüne girip 'Bağlantıya "
                                    "İzin Ver'e dokunun. Ekrandaki IP adresini buraya yazın"),
                     phone));
    JvIPAddress2 = new IpAddressEdit(phone);
    JvIPAddress2->setObjectName(QStringLiteral("JvIPAddress2"));
    JvIPAddress2->setAccessibleName(QStringLiteral("Mobil cihazın IP adresi"));
    JvIPAddress2->setAddress(kPhonePreset);
    phoneLayout->addWidget(JvIPAddress2);
    phoneLayout->addStretch();
    btTelefon = bigButton(QStringLiteral("Telefon/Tablete Bağlan"), phone, "btTelefon");
    phoneLayout->addWidget(btTelefon);

    // This computer.
    auto [local, localLayout] =
        makePanel(QStringLiteral("Bu Bilgisayarda Kayıtlı Veritabanına Bağlanarak İşlem Yap"));
    lblKlasor = wrappedLabel(QStringLiteral("Klasör: ") + QDir::toNativeSeparators(programFolder()), local);
    lblKlasor->setObjectName(QStringLiteral("lblKlasor"));
    localLayout->addWidget(lblKlasor);
    localLayout->addStretch();
    btYerel = bigButton(QStringLiteral("Bu Bilgisayara Bağlan"), local, "btYerel");
    localLayout->addWidget(btYerel);

    // Another computer, or the demonstration server.
    auto [remote, remoteLayout] =
        makePanel(QStringLiteral("Başka Bir Bilgisayarda Kayıtlı Veritabanına Bağlanarak İşlem Yap"));
    auto *ipCaption = new QLabel(QStringLiteral("Sunucu IP Adresi"), remote);
    JvIPAddress1 = new IpAddressEdit(remote);
    JvIPAddress1->setObjectName(QStringLiteral("JvIPAddress1"));
    JvIPAddress1->setAddress(kServerPreset);
    ipCaption->setBuddy(JvIPAddress1);
    remoteLayout->addWidget(ipCaption);
    remoteLayout->addWidget(JvIPAddress1);
    remoteLayout->addStretch();
    btSunucu = bigButton(QStringLiteral("Başka Bilgisayara Bağlan"), remote, "btSunucu");
    remoteLayout->addWidget(btSunucu);
    btTestSunucu = new QPushButton(QStringLiteral("Test Sunucusuna Bağlan"), remote);
    btTestSunucu->setObjectName(QStringLiteral("btTestSunucu"));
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
    page->setObjectName(QStringLiteral("pageArea"));

    auto *header = new QFrame(page);
    header->setFixedHeight(38);
    header->setFrameShape(QFrame::StyledPanel);
    hdrLbl = new QLabel(QStringLiteral("Ana Menü"), header);
    hdrLbl->setObjectName(QStringLiteral("hdrLbl"));
    auto *contact = new QLabel(QStringLiteral("Bize Ulaşın:"), header);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(hdrLbl, 1);
    headerLayout->addWidget(contact);
    static const char16_t *const names[] = {u"Web sitemiz", u"Destek sayfamız", u"İletişim sayfamız"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(header);
        b->setObjectName(QStringLiteral("btWeb%1").arg(i + 1));
        b->setFixedSize(38, 38);
        b->setIcon(webIcon(i));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QString::fromUtf16(names[i]));
        b->setAccessibleName(QString::fromUtf16(names[i]));
        connect(b, &QToolButton::clicked, this, [i] {
            const QString url = VezaSettings::webUrl(i + 1);
            if (!OpenUrl(url))
                ShowError(QStringLiteral("Web sayfası açılamadı: ") + url);
        });
        headerLayout->addWidget(b);
        btWeb[i] = b;
    }

    Panel1 = new QWidget(page);
    Panel1->setObjectName(QStringLiteral("Panel1"));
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
    if (!screen)
        return;
    if (m_frmlist.contains(screen))
        m_frmlist.removeAll(screen);
    if (TaaKart *top = topScreen())
        top->hide();
    m_frmlist.append(screen);
    GetFormList();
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
    if (m_frmlist.isEmpty())
        return;
    if (!screen)
        screen = m_frmlist.last();
    const bool wasTop = m_frmlist.last() == screen;
    if (!m_frmlist.removeOne(screen))
        return;
    if (wasTop && !m_frmlist.isEmpty()) {
        TaaKart *top = m_frmlist.last();
        top->show();
        top->update();
        if (QWidget *f = top->focusWidget())
            f->setFocus();
    }
    GetFormList();
}

void TfWorkspace::forget(TaaKart *screen)
{
    m_frmlist.removeAll(screen);
}

QString TfWorkspace::GetFormList()
{
    QStringList captions;
    for (TaaKart *s : std::as_const(m_frmlist))
        captions << s->caption();
    const QString text = captions.join(QStringLiteral(" / "));
    hdrLbl->setText(text);
    return text;
}

// ---- Connection ----

QString TfWorkspace::databasePath()
{
    const QString ip = DM().gServerIP;
    if (ip.isEmpty())
        return programFolder() + QStringLiteral("Data/VEZAMOBIL.GDB");
    // A server port in the settings gives "address/port:path" (tests and the demonstration server
    // use a private port); without one the server's default 3050 is used.
    const QString port = VezaSettings::serverPort();
    return ip + (port.isEmpty() ? QString() : u'/' + port) + u':' + VezaSettings::remoteDbPath();
}

void TfWorkspace::SelectBackEnd(int type)
{
    DM().DbType = type;
    DMdb().setDatabaseName(databasePath()); // closes an open connection first
}

bool TfWorkspace::isChoosing() const
{
    return m_pages->currentWidget() == choicePanel;
}

void TfWorkspace::btTelefonClick()
{
    const auto address = JvIPAddress2->address();
    if (!address || *address == kPhonePreset) {
        ShowError(QStringLiteral("Mobil cihazın IP adresini kontrol edin"));
        return;
    }
    DM().gServerIP = IpAddressEdit::dotted(*address);
    DM().gServerPort = phonePort();
    guarded([&] { SelectBackEnd(1); });
    openWorkspace();
}

void TfWorkspace::btYerelClick()
{
    DM().gServerIP.clear();
    if (!guarded([&] { SelectBackEnd(0); }))
        return;
    const QString path = databasePath();
    if (!QFileInfo::exists(path) &&
        AskYesNo(QStringLiteral("Veritabanı bulunamadı, yeni bir veritabanı oluşturulsun mu?"))) {
        const QString dataFolder = programFolder() + QStringLiteral("Data");
        QDir().mkpath(dataFolder);
        if (!QFileInfo(dataFolder).isDir()) {
            ShowError(QStringLiteral("Veri klasörü oluşturulamadı") + QStringLiteral("\r\n") +
                      QDir::toNativeSeparators(dataFolder));
            return;
        }
        const bool created =
            guarded([&] { createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword()); });
        if (!created) {
            // A half-made database would be taken for a good one at the next press: remove it
            // so that the next attempt creates it anew.
            QFile::remove(path);
            return;
        }
    }
    if (QFileInfo::exists(path))
        openWorkspace();
}

void TfWorkspace::btSunucuClick()
{
    const auto address = JvIPAddress1->address();
    if (!address || *address == kServerPreset) {
        ShowError(QStringLiteral("Sunucunun IP adresini kontrol edin"));
        return;
    }
    DM().gServerIP = IpAddressEdit::dotted(*address);
    if (guarded([&] { SelectBackEnd(0); }))
        openWorkspace();
}

void TfWorkspace::btTestSunucuClick()
{
    DM().gServerIP = VezaSettings::demoServerAddress();
    if (guarded([&] { SelectBackEnd(0); }))
        openWorkspace();
}

bool TfWorkspace::openWorkspace()
{
    QString owner;
    const bool accepted = guarded([&] {
        TOdmDbInfo dbi;
        dbi.GetAll();
        if (!dbi.isOpen() || !dbi.lastRequestOk())
            return false; // the phone did not answer; the link has said so
        if (DM().DbType == 1) {
            // Only for a fresh greeting: its version field is what counts, not the answer.
            TSQLiteHelper link(DM().gServerIP, DM().gServerPort);
            link.GetData(QStringLiteral("li"));
        }
        if (DM().DbType == 1 && DM().gAver != phoneVersion()) {
            ShowError(QStringLiteral("Sürüm hatası. programınızı güncelleyin"));
            return false;
        }
        dbi.First();
        if (!TfLogin::Login(this, dbi))
            return false;
        owner = dbi.Adi();
        return true;
    });
    if (!accepted)
        return false;

    showPageArea();
    auto *menu = new TfMainMenu;
    FMainMenuForm = menu;
    SetTitle(owner);
    Dock(menu);

    guarded([] {
        TOdmParaBirimKartlar pb;
        pb.GetYPB();
        // Of none or several flagged local, none is taken: YPB keeps what it had.
        if (pb.lastRequestOk() && pb.isOpen() && pb.RecordCount() == 1) {
            pb.First();
            DM().YPB = pb.ParaBirimi();
        }
    });
    return true;
}

void TfWorkspace::showPageArea()
{
    m_pages->setCurrentWidget(pageArea);
}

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
    if (TfMainMenu *menu = mainMenu())
        menu->hdrLbl->setText(text.left(40));
}

void TfWorkspace::DbInfoCallBack(QObject *sender)
{
    if (sender)
        SetTitle(sender->property("text").toString());
}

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
    const int server = s.value(QStringLiteral("JvIPAddress1")).toInt(&ok);
    if (ok)
        JvIPAddress1->setAddress(IpAddressEdit::fromStored(server));
    const int phone = s.value(QStringLiteral("JvIPAddress2")).toInt(&ok);
    if (ok)
        JvIPAddress2->setAddress(IpAddressEdit::fromStored(phone));
    bool okLeft = false, okTop = false;
    const int left = s.value(QStringLiteral("Left")).toInt(&okLeft);
    const int top = s.value(QStringLiteral("Top")).toInt(&okTop);
    s.endGroup();

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1000, 700);
    if (okLeft && okTop && avail.intersects(QRect(left, top, width(), height())))
        move(left, top);
    else
        move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height()) / 2);
}

void TfWorkspace::writeSettings()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    if (const auto a = JvIPAddress1->address())
        s.setValue(QStringLiteral("JvIPAddress1"), IpAddressEdit::toStored(*a));
    if (const auto a = JvIPAddress2->address())
        s.setValue(QStringLiteral("JvIPAddress2"), IpAddressEdit::toStored(*a));
    s.setValue(QStringLiteral("Left"), x());
    s.setValue(QStringLiteral("Top"), y());
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError)
        WriteLogError(QStringLiteral("Ayar dosyası yazılamadı: ") + QDir::toNativeSeparators(settingsPath()));
}

void TfWorkspace::closeEvent(QCloseEvent *event)
{
    if (m_ui && m_ui->logWindow())
        m_ui->logWindow()->close();
    // Always the top one, until none is left.
    while (!m_frmlist.isEmpty()) {
        TaaKart *top = m_frmlist.last();
        top->close();
        if (!m_frmlist.isEmpty() && m_frmlist.last() == top)
            m_frmlist.removeLast();
    }
    writeSettings();
    event->accept();
}

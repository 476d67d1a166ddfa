/*
 * Builds the main menu and keeps its side panels current. Tiles sit in a scrolling two-column grid
 * on the left, with the server line under them. Four group boxes sit on the right. readPanels is
 * the single reading path. It loads the cash boxes from kk into kasaModel, then the rate overview
 * into m_rates and onto the rate grid, and optionally the count of late accounts. fillYapilacaklar
 * then rebuilds the to-do list only from those cached members. The filter sends double-clicks and
 * Enter on the rate panel to the command registered for it. FormClose detaches the model before kk
 * is destroyed.
 */
#include "accounts/TfMainMenu.h"

#include "accounts/KasaBarDelegate.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "backup/BackupRecord.h"
#include "data/DM.h"
#include "ledger/TOdmKasaKartlar.h"
#include "rates/RateBook.h"
#include "report/LedgerReports.h"
#include "shell/ActGen.h"
#include "shell/Guard.h"
#include "shell/MenuCommands.h"
#include "shell/ResultSetModel.h"
#include "shell/TfWorkspace.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A tile: a large button whose caption wraps onto two lines when it does not fit.
class TileButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // The caption wraps, so its one-line width does not decide the tile's size.
    QSize sizeHint() const override { return QSize(180, 90); }
    // Matches the minimum size the tile lambda sets, so layouts never squeeze a tile below 120 by
    // 90.
    QSize minimumSizeHint() const override { return QSize(120, 90); }

protected:
    // Draws the bevel with an empty caption, then draws the caption itself word-wrapped and
    // centred in the button rectangle inset by 8 and 4 pixels. A 180 by 90 tile leaves a 164 by 82
    // text area.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        // Without clearing it, the style would also paint the caption on one line under the
        // wrapped one.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        // A disabled tile, such as the assets tile when it has no command, gets the Disabled text
        // colour, so it reads as greyed.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
};

} // namespace

// For example, "btCari" gives "TfMainMenu::btCari", the same key used to bind and to test the
// tiles.
QString TfMainMenu::commandKey(const QString &buttonName)
{
    return u"TfMainMenu::"_s + buttonName;
}

TfMainMenu::TfMainMenu(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fMainMenu"_s);
    setCaption(u"Ana Menü"_s);
    hdrLbl->setText(u"Ana Menü"_s);
    hdrLbl->setToolTip(u"Tanım bilgilerini değiştirmek için çift tıklayın"_s);
    // The header label's double-click is caught in eventFilter to open the database info editor.
    hdrLbl->installEventFilter(this);
    // Esc must not close the first page after connecting.
    setEscapeCloses(false);

    btCikis = new QPushButton(u"Çıkış"_s);
    btCikis->setObjectName(u"btCikis"_s);
    btCikis->setFixedSize(78, 58);
    btCikis->setFocusPolicy(Qt::NoFocus);
    addHeaderWidget(btCikis, HeaderSide::Right);
    // Without a workspace instance the button does nothing.
    connect(btCikis, &QPushButton::clicked, this, [] {
        if (TfWorkspace *ws = TfWorkspace::instance())
            ws->close();
    });

    // Tiles, two columns.
    auto *tiles = new QWidget;
    auto *tileGrid = new QGridLayout(tiles);
    // Captures tiles and tileGrid by reference. Both outlive the lambda, which is only used inside
    // this constructor.
    auto tile = [&](const QString &text, const char *name, int row, int col) {
        auto *b = new TileButton(text, tiles);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(text);
        b->setMinimumSize(120, 90);
        // The tiles grow sideways to share the column width but keep a fixed height.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = b->font();
        f.setPixelSize(18);
        f.setBold(true);
        b->setFont(f);
        tileGrid->addWidget(b, row, col);
        return b;
    };
    btCari = tile(u"Cari Hesap Borç/Alacak"_s, "btCari", 0, 0);
    btKasa = tile(u"Nakit  /  Döviz KrediKartı Kasası"_s, "btKasa", 0, 1);
    btBanka = tile(u"Banka Hesapları"_s, "btBanka", 1, 0);
    btVarliklar = tile(u"Varlıklar"_s, "btVarliklar", 1, 1);
    btRaporlar = tile(u"Raporlar"_s, "btRaporlar", 2, 0);
    btAraclar = tile(u"Araçlar"_s, "btAraclar", 2, 1);
    btAyarlar = tile(u"Ayarlar"_s, "btAyarlar", 3, 0);
    // The empty fifth row takes the spare height, so the tiles stay packed at the top.
    tileGrid->setRowStretch(4, 1);
    // Only these four tiles go through MenuCommands. The other three open their screens directly.
    for (QPushButton *b : {btCari, btKasa, btBanka, btVarliklar})
        MenuCommands::bind(b, this, commandKey(b->objectName()));
    // The assets screen is not in this version: the tile keeps its place but cannot be pressed.
    if (!MenuCommands::has(commandKey(btVarliklar->objectName()))) {
        btVarliklar->setEnabled(false);
        btVarliklar->setToolTip(TfRaporlar::notInThisVersionText());
    }
    // Each sub-menu is created and docked inside guarded, so a failure while building it is caught
    // there.
    connect(btRaporlar, &QPushButton::clicked, this, [] { guarded([] { dockScreen(new TfRaporlar); }); });
    connect(btAraclar, &QPushButton::clicked, this, [] { guarded([] { dockScreen(new TfToolsMenu); }); });
    connect(btAyarlar, &QPushButton::clicked, this, [] { guarded([] { dockScreen(new TfSettingsMenu); }); });

    auto *scroll = new QScrollArea(body());
    scroll->setWidget(tiles);
    // The tiles follow the viewport width and wrap into the two columns instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Server line under the tiles, shown only when connected to another computer or the phone.
    lblSunucu = new QLabel(u"Sunucu :"_s, body());
    edSunucu = new QLineEdit(body());
    edSunucu->setObjectName(u"edSunucu"_s);
    edSunucu->setReadOnly(true);
    lblSunucu->setBuddy(edSunucu);
    // Read once, when the menu is built. An empty value hides both the label and the field.
    const QString server = DM().gServerIP;
    edSunucu->setText(server);
    lblSunucu->setVisible(!server.isEmpty());
    edSunucu->setVisible(!server.isEmpty());
    auto *serverLine = new QHBoxLayout;
    serverLine->addWidget(lblSunucu);
    serverLine->addWidget(edSunucu, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(scroll, 1);
    left->addLayout(serverLine);

    // Module panels: only their title bars carry text.
    auto panel = [&](const QString &title, const char *name) {
        auto *g = new QGroupBox(title, body());
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    pnlDoviz = panel(u"Döviz Kurları"_s, "pnlDoviz");
    pnlYapilacaklar = panel(u"Yapılacaklar"_s, "pnlYapilacaklar");
    pnlKasa = panel(u"Kasa Durumu"_s, "pnlKasa");
    pnlHaber = panel(u"Haber Okuyucu"_s, "pnlHaber");

    grdKasa = new QTableView(pnlKasa);
    grdKasa->setObjectName(u"grdKasa"_s);
    grdKasa->setAccessibleName(u"Kasa Durumu"_s);
    grdKasa->horizontalHeader()->hide();
    grdKasa->verticalHeader()->hide();
    grdKasa->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdKasa->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKasa->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKasa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kasaModel = new ResultSetModel(this);
    // The model shows only these three result-set fields, in this order.
    kasaModel->setColumns({{u"KASKOD"_s, u"Kasa"_s}, {u"BAKIYE"_s, u"Bakiye"_s}, {u"PB"_s, u"PB"_s}});
    grdKasa->setModel(kasaModel);
    kasaBar = new KasaBarDelegate(grdKasa);
    // Column 1 is BAKIYE, so the balance cell is drawn as a bar by KasaBarDelegate.
    grdKasa->setItemDelegateForColumn(1, kasaBar);
    auto *kasaLayout = new QVBoxLayout(pnlKasa);
    kasaLayout->addWidget(grdKasa);

    grdDoviz = new QTableWidget(0, 2, pnlDoviz);
    grdDoviz->setObjectName(u"grdDoviz"_s);
    grdDoviz->setAccessibleName(u"Döviz Kurları"_s);
    // A narrow panel: the code over its day (and "eski"), buying over selling.
    grdDoviz->setHorizontalHeaderLabels({u"Kodu / Günü"_s, u"Alış / Satış"_s});
    grdDoviz->verticalHeader()->hide();
    grdDoviz->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every row grows to its content, so the two-line cells are not clipped.
    grdDoviz->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdDoviz->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDoviz->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDoviz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDoviz->setToolTip(u"Döviz kurlarını açmak için çift tıklayın"_s);
    lblDovizYok = new QLabel(u"Kayıtlı döviz kuru yok. Kurları girmek için çift tıklayın."_s, pnlDoviz);
    lblDovizYok->setObjectName(u"lblDovizYok"_s);
    lblDovizYok->setWordWrap(true);
    lblDovizYok->setAlignment(Qt::AlignCenter);
    lblDovizYok->hide();
    auto *dovizLayout = new QVBoxLayout(pnlDoviz);
    dovizLayout->addWidget(grdDoviz);
    dovizLayout->addWidget(lblDovizYok);
    // Filters go on the panel, the empty-state label and the grid's viewport, where mouse
    // double-clicks arrive. They also go on the grid itself, where key presses arrive.
    pnlDoviz->installEventFilter(this);
    lblDovizYok->installEventFilter(this);
    grdDoviz->installEventFilter(this);
    grdDoviz->viewport()->installEventFilter(this);
    lstYapilacaklar = new QListWidget(pnlYapilacaklar);
    lstYapilacaklar->setObjectName(u"lstYapilacaklar"_s);
    lstYapilacaklar->setAccessibleName(u"Yapılacaklar"_s);
    lstYapilacaklar->setWordWrap(true);
    auto *todoLayout = new QVBoxLayout(pnlYapilacaklar);
    todoLayout->addWidget(lstYapilacaklar);
    // itemActivated fires on Enter or double-click. An item with no command in Qt::UserRole does
    // nothing.
    connect(lstYapilacaklar, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QString command = item ? item->data(Qt::UserRole).toString() : QString();
        if (!command.isEmpty())
            MenuCommands::run(command, this);
    });

    auto *panels = new QGridLayout;
    panels->addWidget(pnlDoviz, 0, 0);
    panels->addWidget(pnlYapilacaklar, 0, 1);
    panels->addWidget(pnlKasa, 1, 0);
    panels->addWidget(pnlHaber, 1, 1);
    panels->setRowStretch(0, 1);
    panels->setRowStretch(1, 1);
    panels->setColumnStretch(0, 1);
    panels->setColumnStretch(1, 1);

    auto *layout = new QHBoxLayout(body());
    layout->addLayout(left, 1);
    layout->addLayout(panels, 1);

    // kk must exist before the first read, because readPanels returns at once without it.
    kk = std::make_unique<TOdmKasaKartlar>();
    updatePanels();
    // Another desk's postings, or this desk's own, show when the menu comes back (and on F5).
    enableReload();
    pnlKasa->setToolTip(u"Ana menüye her dönüşte ve F5 ile yenilenir"_s);
    // The hook is called only when one is set. Calling an empty std::function would throw.
    if (openedHook())
        openedHook()(this);
}

std::function<void(TfMainMenu *)> &TfMainMenu::openedHook()
{
    // One function-local static shared by every TfMainMenu, so a hook set once runs for each menu
    // built afterwards.
    static std::function<void(TfMainMenu *)> hook;
    return hook;
}

void TfMainMenu::setOpenedHook(std::function<void(TfMainMenu *)> hook)
{
    openedHook() = std::move(hook);
}

TfMainMenu::~TfMainMenu() = default;

void TfMainMenu::updatePanels()
{
    // An explicit update always reads the aging too.
    readPanels(true);
}

void TfMainMenu::reloadShown()
{
    // Coming back after every voucher: on a server or the phone each request waits on the
    // network, and the aging reads every movement of every account.
    readPanels(reloadAsked() || DM().gServerIP.isEmpty());
}

void TfMainMenu::readPanels(bool aging)
{
    // After FormClose has reset kk, a late reload does nothing.
    if (!kk)
        return;
    // The cash boxes are read before the rates, so showRates gives the bars the freshly loaded
    // dataset.
    guarded([&] {
        kk->GetAll();
        kasaModel->setResultSet(kk->DataSet());
        m_rates = RateBook::overview(QDate::currentDate());
        showRates();
        if (aging)
            m_lateAccounts = LedgerReports::gecikmisBorclular(QDate::currentDate());
    });
    // Called outside guarded, so the to-do list is rebuilt from the cached values even when a read
    // failed.
    fillYapilacaklar();
}

void TfMainMenu::updateRatesPanel()
{
    guarded([this] {
        m_rates = RateBook::overview(QDate::currentDate());
        showRates();
    });
    fillYapilacaklar();
}

void TfMainMenu::updateYapilacaklar()
{
    guarded([this] { m_lateAccounts = LedgerReports::gecikmisBorclular(QDate::currentDate()); });
    fillYapilacaklar();
}

void TfMainMenu::showRates()
{
    // Without an overview the grid and bars keep whatever they last showed.
    if (!m_rates)
        return;
    // The bars get both the cash dataset and the rate overview. This is skipped while kk is
    // missing or its dataset is not open.
    if (kk && kk->isOpen())
        kasaBar->setBoxes(*kk->DataSet(), *m_rates);
    QList<DailyRate> rates;
    for (const DailyRate &r : std::as_const(m_rates->latest)) {
        // The local currency (DM().YPB) gets no row.
        if (r.code != DM().YPB)
            rates << r;
    }
    const QDate today = QDate::currentDate();
    grdDoviz->setRowCount(int(rates.size()));
    for (int i = 0; i < rates.size(); ++i) {
        const DailyRate &r = rates.at(i);
        const bool stale = RateBook::isStale(r.date, today);
        const QString day = r.date.toString(u"dd.MM.yyyy"_s) + (stale ? u" (eski)"_s : QString());
        // A zero rate shows as a dash instead of a formatted zero.
        const auto rate = [](Money m) { return m.isZero() ? u"—"_s : aBF(m); };
        // Two cells per currency. Cell 0 holds the code over its day as dd.MM.yyyy, plus " (eski)"
        // when stale. Cell 1 holds buying over selling.
        const QStringList texts{r.code + u'\n' + day, rate(r.alis) + u'\n' + rate(r.satis)};
        for (int col = 0; col < texts.size(); ++col) {
            auto *item = new QTableWidgetItem(texts.at(col));
            if (col == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (stale) {
                // Stale rows are shown in dark red, with a tooltip explaining why.
                item->setForeground(QColor(0x80, 0x00, 0x00));
                item->setToolTip(u"Bu kur önceki iş gününden eski."_s);
            }
            grdDoviz->setItem(i, col, item);
        }
    }
    // Exactly one of the grid and the "no rates" label is visible.
    grdDoviz->setVisible(!rates.isEmpty());
    lblDovizYok->setVisible(rates.isEmpty());
}

// What needs attention, from what the panels last read: no request of its own.
void TfMainMenu::fillYapilacaklar()
{
    // Rebuilt from scratch on each call, so rows that no longer apply disappear.
    lstYapilacaklar->clear();
    const BackupReminder backup = backupReminder();
    if (backup.overdue) {
        auto *item = new QListWidgetItem(backup.text(), lstYapilacaklar);
        // The command key stored in Qt::UserRole is what itemActivated runs.
        item->setData(Qt::UserRole, TfSettingsMenu::commandKey(u"btYedek"_s));
    }
    // Debts past 30 days, by the aging rule: payments settle the oldest debts first.
    if (m_lateAccounts > 0) {
        auto *item = new QListWidgetItem(yapilacakBorcText(m_lateAccounts), lstYapilacaklar);
        item->setData(Qt::UserRole, TfRaporlar::commandKey(u"btCariHesaplar"_s));
    }
    QStringList stale;
    const QDate today = QDate::currentDate();
    // With no overview this loops over an empty list, so no rate row appears.
    for (const DailyRate &r : m_rates ? m_rates->latest : QList<DailyRate>()) {
        if (r.code != DM().YPB && RateBook::isStale(r.date, today))
            stale << r.code + u" ("_s + r.date.toString(u"dd.MM.yyyy"_s) + u')';
    }
    if (!stale.isEmpty()) {
        auto *item = new QListWidgetItem(yapilacakKurText(stale), lstYapilacaklar);
        item->setData(Qt::UserRole, TfToolsMenu::commandKey(u"btKurlar"_s));
    }
}

QString TfMainMenu::yapilacakBorcText(int accounts)
{
    // For example, 3 gives "3 cari hesabın 30 günden eski borcu var (yaşlandırma raporu)".
    return u"%1 cari hesabın 30 günden eski borcu var (yaşlandırma raporu)"_s.arg(accounts);
}

QString TfMainMenu::yapilacakKurText(const QStringList &rates)
{
    return u"Döviz kurları önceki iş gününden eski: "_s + rates.join(u", "_s);
}

void TfMainMenu::btCloseClick()
{
    // Shows the connection choice first, then closes this menu.
    if (TfWorkspace *ws = TfWorkspace::instance())
        ws->showChoice();
    close();
}

void TfMainMenu::FormClose()
{
    // Detaches the model from the dataset kk hands out before kk itself is destroyed.
    kasaModel->setResultSet(nullptr);
    kk.reset();
    if (TfWorkspace *ws = TfWorkspace::instance())
        ws->mainMenuClosed(this);
}

bool TfMainMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click anywhere on the rate panel, on a row or not, opens the rates.
    if ((watched == pnlDoviz || watched == lblDovizYok || watched == grdDoviz->viewport()) &&
        event->type() == QEvent::MouseButtonDblClick) {
        // Returning true stops the double-click from reaching the watched widget.
        MenuCommands::run(commandKey(u"pnlDoviz"_s), this);
        return true;
    }
    // Key presses reach the grid widget, not its viewport, so Enter is caught on the grid.
    if (watched == grdDoviz && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MenuCommands::run(commandKey(u"pnlDoviz"_s), this);
            return true;
        }
    }
    if (watched == hdrLbl && event->type() == QEvent::MouseButtonDblClick) {
        TfWorkspace *ws = TfWorkspace::instance();
        // Without a workspace, the editor gets an empty NotifyCallback.
        guarded([ws] { ActGen::DbInfoEdit(ws ? ws->dbInfoCallBack() : NotifyCallback()); });
        return true;
    }
    // All other events go to TaaKart's filter.
    return TaaKart::eventFilter(watched, event);
}

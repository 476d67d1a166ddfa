/*
 * Builds the shared account-list screen: every command is a QAction that runs its function through
 * guarded, and the header buttons, bottom and right-hand buttons, grid activation and context menu
 * all trigger those actions. The grid shows the model's DataSet through a ResultSetModel, and
 * because heading clicks sort the view, grid rows are mapped with sourceRow and viewRow before the
 * result set is read. findAndRefresh is the central path: it reloads by the search text, rebinds
 * and fits the grid, updates the footer count and puts the focus back on the card that was
 * selected. The list reloads the same way on F5, on coming back to it, and when a screen it opened
 * calls back.
 */
#include "accounts/TfKartListesi.h"

#include "accounts/GridFooter.h"
#include "accounts/TfSettingsMenu.h"
#include "data/Messages.h"
#include "data/ResultSet.h"
#include "ledger/TOdmKartlar.h"
#include "shell/Guard.h"
#include "vouchers/VoucherOpener.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

// Steps run in dependency order: the actions come first because the buttons and buildMenu connect
// to them, and the first load comes last, once the grid and footer exist.
TfKartListesi::TfKartListesi(const Tanim &def, std::unique_ptr<TOdmKartlar> model, QWidget *parent)
    : TaaKart(parent), m_model(std::move(model)), m_logLine(def.logLine), m_codeColumn(def.codeColumn)
{
    setCaption(def.caption);
    hdrLbl->setText(def.caption);

    acFind = action(u"acFind"_s, u"Bul / Yenile"_s, [this] { findAndRefresh(); });
    acInsert = action(u"acInsert"_s, u"Ekle"_s, [this] { openEditor(-1, ScreenMode::Add); });
    acSelect = action(u"acSelect"_s, u"İncele"_s, [this] { openEditor(selectedId(), ScreenMode::View); });
    acEdit = action(u"acEdit"_s, def.editCaption, [this] { openEditor(selectedId(), ScreenMode::Change); });
    acDelete = action(u"acDelete"_s, def.deleteCaption, [this] { deleteCard(selectedId()); });
    acExtre = action(u"acExtre"_s, def.extreCaption, [this] { openExtre(selectedId()); });
    // Each operation gets an action named "ac" followed by its code; the code is captured by
    // value, so each button passes its own code together with the focused card and a callback to
    // this list.
    for (const Islem &islem : def.islemler) {
        const int code = islem.code;
        voucherActions << action(u"ac%1"_s.arg(code), islem.caption,
                                 [this, code] { newVoucher(selectedId(), code, callBack()); });
    }

    // Header bar: "Ekle", the search box, "Bul / Yenile", "Ayarlar".
    auto *btInsert = new QPushButton(acInsert->text());
    btInsert->setObjectName(u"btInsert"_s);
    // The button only triggers the action, so clicking, the menu and any shortcut all share one
    // guarded code path.
    connect(btInsert, &QPushButton::clicked, acInsert, &QAction::trigger);
    addHeaderWidget(btInsert, HeaderSide::Left);
    edFind = new QLineEdit;
    edFind->setObjectName(u"edFind"_s);
    edFind->setPlaceholderText(def.searchHint);
    edFind->setAccessibleName(u"Aranacak Kelime"_s);
    edFind->setMinimumWidth(220);
    // Enter in the search box searches, as the button does; typing alone does not.
    edFind->setProperty("enterAsTab", false);
    connect(edFind, &QLineEdit::returnPressed, acFind, &QAction::trigger);
    addHeaderWidget(edFind, HeaderSide::Right);
    auto *btFind = new QPushButton(acFind->text());
    btFind->setObjectName(u"btFind"_s);
    connect(btFind, &QPushButton::clicked, acFind, &QAction::trigger);
    addHeaderWidget(btFind, HeaderSide::Right);
    btAyarlar = new QPushButton(u"Ayarlar"_s);
    btAyarlar->setObjectName(u"btAyarlar"_s);
    btAyarlar->setToolTip(u"Program ayarları: tanım bilgileri, yedekler, para birimleri"_s);
    addHeaderWidget(btAyarlar, HeaderSide::Right);
    connect(btAyarlar, &QPushButton::clicked, this, [] { guarded([] { dockScreen(new TfSettingsMenu); }); });

    grid = new QTableView(body());
    grid->setObjectName(u"grid"_s);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // Row height is the font height plus 8 pixels; a 16-pixel font gives 24-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    gridModel = new ResultSetModel(this);
    gridModel->setColumns(def.columns);
    grid->setModel(gridModel);
    // The name takes the room left; the other columns fit what they show (see findAndRefresh).
    for (int c = 0; c < def.columns.size(); ++c)
        if (def.columns.at(c).field == u"ADI"_s)
            m_nameColumn = c;
    if (m_nameColumn >= 0)
        grid->horizontalHeader()->setSectionResizeMode(m_nameColumn, QHeaderView::Stretch);
    else
        grid->horizontalHeader()->setStretchLastSection(true);
    // This is connected after setModel, because setModel replaces the grid's selection model.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfKartListesi::syncCurrentRow);
    // A heading click sorts by its column (money by value, text in Turkish order); the list
    // opens in the model's own order, with no column marked.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->setSortingEnabled(true);
    // Double click or Enter on a card opens it for changing.
    connect(grid, &QAbstractItemView::activated, acEdit, &QAction::trigger);
    footer = new GridFooter(grid, body());

    pnlButtons = new QWidget(body());
    pnlButtons->setObjectName(u"pnlButtons"_s);
    auto *right = new QVBoxLayout(pnlButtons);
    right->setContentsMargins(0, 0, 0, 0);
    // The statement button comes first, then the operations in the order the definition lists
    // them; each button is at least 150 by 56 pixels.
    for (QAction *a : QList<QAction *>{acExtre} + voucherActions) {
        QPushButton *b = commandButton(a, pnlButtons);
        b->setMinimumSize(150, 56);
        right->addWidget(b);
    }
    right->addStretch(1);

    pnlBottom = new QWidget(body());
    pnlBottom->setObjectName(u"pnlBottom"_s);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    for (QAction *a : {acSelect, acEdit, acDelete})
        bottom->addWidget(commandButton(a, pnlBottom));
    if (def.sms) {
        acSms = action(u"acSms"_s, u"SMS Gönder"_s, [this] { sendSms(); });
        bottom->addWidget(commandButton(acSms, pnlBottom));
    }
    bottom->addStretch(1);

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(grid, 1);
    left->addWidget(footer);
    left->addSpacing(4);
    left->addWidget(pnlBottom);
    auto *layout = new QHBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addWidget(pnlButtons);

    // The menu is built only after the grid and all actions exist, because its items trigger those
    // actions.
    buildMenu(def);
    // F5 reloads, and so does coming back to the list: another desk may have posted.
    enableReload();
    btFind->setToolTip(u"Bul / Yenile (F5)"_s);
    // The first load runs through guarded, as every action does.
    guarded([this] { findAndRefresh(); });
}

TfKartListesi::~TfKartListesi() = default;

// The action is parented to the list, which owns it; run is copied into the slot, so the caller's
// function object need not outlive this call.
QAction *TfKartListesi::action(const QString &name, const QString &caption, const std::function<void()> &run)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [run] { guarded(run); });
    return a;
}

void TfKartListesi::buildMenu(const Tanim &def)
{
    gridMenu = new QMenu(grid);
    gridMenu->setObjectName(u"gridMenu"_s);
    // Each entry forwards to an existing action, so the menu and the buttons run the same code; a
    // null action leaves the entry with nothing connected.
    auto item = [this](const QString &caption, QAction *runs) {
        QAction *a = gridMenu->addAction(caption);
        if (runs)
            connect(a, &QAction::triggered, runs, &QAction::trigger);
    };
    auto cardItems = [&] {
        item(u"İncele"_s, acSelect);
        item(u"Ekle"_s, acInsert);
        item(u"Değiştir"_s, acEdit);
        item(u"Sil"_s, acDelete);
    };
    if (def.cardMenuFirst) {
        cardItems();
        gridMenu->addSeparator();
        item(def.extreCaption, acExtre);
        // The menu names the operations of every kind of account: those this list has run as
        // its buttons of the same name do, the others say which ones it has.
        QStringList own;
        for (QAction *a : std::as_const(voucherActions))
            own << a->text();
        const QString none =
            u"%1 için bu işlem yok; bu listenin işlemleri: %2."_s.arg(def.caption, own.join(u", "_s));
        // Captions are matched against the list's own operations by exact text. For example, in a
        // list that has "Tahsilat", that entry runs the operation, while an absent "Virman" shows
        // disabled, with a tooltip naming the operations the list does have.
        for (const QString &c : {u"Tahsilat"_s, u"Ödeme"_s, u"Borçlandır"_s, u"Alacaklandır"_s, u"Virman"_s,
                                 u"Gönderilen Havale"_s, u"Gelen Havale"_s}) {
            const auto runs = std::find_if(voucherActions.cbegin(), voucherActions.cend(),
                                           [&c](const QAction *a) { return a->text() == c; });
            if (runs != voucherActions.cend()) {
                item(c, *runs);
                continue;
            }
            QAction *a = gridMenu->addAction(c);
            a->setEnabled(false);
            a->setToolTip(none);
        }
        // QMenu hides item tooltips unless this is set, and the disabled entries rely on theirs.
        gridMenu->setToolTipsVisible(true);
    } else {
        item(def.extreCaption, acExtre);
        for (QAction *a : std::as_const(voucherActions))
            item(a->text(), a);
        gridMenu->addSeparator();
        cardItems();
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives the position in viewport coordinates, so it is mapped from the viewport,
    // not from the grid.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { gridMenu->popup(grid->viewport()->mapToGlobal(pos)); });
}

// Returns 0 in several cases: the result set is closed, no row is current (the row comes out
// negative), the mapped row is out of range, or there is no ID column.
qint64 TfKartListesi::selectedId() const
{
    const ResultSet *rs = m_model->DataSet();
    const int row = gridModel->sourceRow(grid->currentIndex().row());
    if (!rs->isOpen() || row < 0 || row >= rs->rowCount())
        return 0;
    const int f = rs->indexOf(u"ID"_s);
    return f >= 0 ? rs->integer(row, f) : 0;
}

// Scans the result set row by row, then converts the source row to the row the sorted view shows
// before focusing it.
bool TfKartListesi::locate(qint64 id)
{
    const ResultSet *rs = m_model->DataSet();
    const int f = rs->indexOf(u"ID"_s);
    if (f < 0)
        return false;
    for (int r = 0; r < rs->rowCount(); ++r) {
        if (rs->integer(r, f) == id) {
            grid->setCurrentIndex(gridModel->index(gridModel->viewRow(r), 0));
            return true;
        }
    }
    return false;
}

void TfKartListesi::syncCurrentRow()
{
    // The model's current row follows the grid, so commands read the card under the focus.
    const int row = gridModel->sourceRow(grid->currentIndex().row());
    // With no current row, the model is put on record 0.
    if (m_model->isOpen())
        m_model->setRecNo(row < 0 ? 0 : row);
}

void TfKartListesi::findAndRefresh()
{
    // Before the first load there is no selection to keep, so keep stays 0.
    const bool wasOpen = m_model->isOpen();
    const qint64 keep = wasOpen ? selectedId() : 0;
    const int scrollY = grid->verticalScrollBar()->value();
    const int scrollX = grid->horizontalScrollBar()->value();
    m_model->GetByFilter(edFind->text());
    gridModel->setResultSet(m_model->DataSet());
    // Every column except the name column is fitted to its content plus 8 pixels, with a floor of
    // 90. Content 40 pixels wide gives 90; content 120 wide gives 128.
    for (int c = 0; c < gridModel->columnCount(); ++c)
        if (c != m_nameColumn) {
            grid->resizeColumnToContents(c);
            grid->setColumnWidth(c, std::max(90, grid->columnWidth(c) + 8));
        }
    // The footer shows the row count under the code column.
    footer->setText(m_codeColumn, QString::number(gridModel->rowCount()), Qt::AlignRight);
    bool kept = false;
    // An empty result leaves no current row; otherwise the kept card is focused, or the first row
    // when the card is gone.
    if (gridModel->rowCount() > 0) {
        kept = wasOpen && locate(keep);
        if (!kept)
            grid->setCurrentIndex(gridModel->index(0, 0));
    }
    if (kept) {
        // The same card at the same place on the screen, as before the reload.
        grid->doItemsLayout();
        grid->verticalScrollBar()->setValue(scrollY);
        grid->horizontalScrollBar()->setValue(scrollX);
    }
    // Called directly, because setCurrentIndex emits no row change when the row number stays the
    // same or when nothing becomes current.
    syncCurrentRow();
}

// Coming back to the list uses the same path as F5, so the search text and the selected card are
// kept.
void TfKartListesi::reloadShown()
{
    findAndRefresh();
}

// The sender is ignored; the reload runs before markReloaded.
void TfKartListesi::KartlarCallBack(QObject *)
{
    WriteLog(m_logLine);
    guarded([this] { findAndRefresh(); });
    markReloaded();
}

NotifyCallback TfKartListesi::callBack()
{
    // The QPointer makes a callback from a screen that outlives the list do nothing.
    return [self = QPointer<TfKartListesi>(this)](QObject *sender) {
        if (self)
            self->KartlarCallBack(sender);
    };
}

void TfKartListesi::FormClose()
{
    // Detaches the grid from the result set as the screen closes.
    gridModel->setResultSet(nullptr);
}

/*
 * The statement screen shared by the account kinds. The constructor builds the grid columns from
 * Tanim, adding the SELECTED tick column only when secim is set. It also builds the period
 * controls, the row actions and the footer. doLoad reads the card into hKart and makes the
 * movement reader hHrk. acFindExecute then fills the grid for m_from..m_to, rebinds it and
 * restores focus to the same movement or operation. Row actions open the operation behind a
 * movement with callBack(). That callback comes back to ExtreCallBack, which rebuilds the grid and
 * sets FCallBackReq, so closeEvent notifies the opener only once. Most methods return early when
 * hKart, hHrk or the bound list is missing.
 */
#include "accounts/TfExtre.h"

#include "accounts/ExtreGridModel.h"
#include "accounts/GridFooter.h"
#include "accounts/Hatirlatma.h"
#include "codes/IslemKodlari.h"
#include "data/Messages.h"
#include "data/ResultSet.h"
#include "ledger/TOdmHrk.h"
#include "ledger/TOdmKartlar.h"
#include "posting/IslemlerCRUD.h"
#include "print/MakbuzReport.h"
#include "shell/Guard.h"
#include "tools/OptionalDateEdit.h"
#include "tools/ReportDialogs.h"
#include "vouchers/VoucherOpener.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

TfExtre::TfExtre(const Tanim &def, QWidget *parent) : TaaKart(parent), m_def(def)
{
    setCaption(def.caption);

    acSelect = action(u"acSelect"_s, u"İşlemi Göster"_s, [this] { acSelectExecute(); });
    acEdit = action(u"acEdit"_s, u"İşlemi Değiştir"_s, [this] { acEditExecute(); });
    acDelete = action(u"acDelete"_s, u"İşlemi Sil"_s, [this] { acDeleteExecute(); });
    acPrint = action(u"acPrint"_s, u"Yazdır"_s, [this] { acPrintExecute(); });
    // acFind has no caption and no widget; it only offers a guarded route to acFindExecute.
    acFind = action(u"acFind"_s, QString(), [this] { acFindExecute(); });

    auto *btPrint = new QPushButton(acPrint->text());
    btPrint->setObjectName(u"btPrint"_s);
    btPrint->setMinimumSize(100, 58);
    // The button triggers the action, so a click and any other trigger run the same guarded path.
    connect(btPrint, &QPushButton::clicked, acPrint, &QAction::trigger);
    addHeaderWidget(btPrint, HeaderSide::Right);

    grid = new QTableView(body());
    grid->setObjectName(u"grid"_s);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the tick box changes, by its own click; nothing is typed into the grid.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // Rows are the font height plus 8 pixels tall.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    gridModel = new ExtreGridModel(this);
    QList<ResultSetModel::Column> cols{
        {u"ID"_s, u"ID"_s},        {u"TS"_s, u"TARİH"_s},       {u"ISLEMTURU"_s, def.islemBaslik},
        {u"ACK"_s, u"AÇIKLAMA"_s}, {u"BORC"_s, def.borcBaslik}, {u"ALCK"_s, def.alckBaslik},
        {u"KALAN"_s, u"KALAN"_s}};
    // SELECTED is appended last, so ColSelected (7) exists only when secim is set. Otherwise the
    // grid has columns 0 to 6.
    if (def.secim)
        cols << ResultSetModel::Column{u"SELECTED"_s, u"S"_s};
    gridModel->setGridColumns(cols);
    grid->setModel(gridModel);
    grid->setColumnHidden(ColId, true);
    grid->horizontalHeader()->setSectionResizeMode(ColAck, QHeaderView::Stretch);
    // Wide enough for a full time stamp and the longest operation name in the grid's font.
    const QFontMetrics fm(grid->font());
    const int pad = 3 * fm.averageCharWidth();
    // pad is three average character widths. The time-stamp column is the width of a full sample
    // stamp plus pad.
    grid->setColumnWidth(ColTs, fm.horizontalAdvance(u"00.00.0000 00:00:00"_s) + pad);
    int islemWidth = fm.horizontalAdvance(def.islemBaslik);
    // The operation column takes the widest of its heading and every name in IslemKodu::All.
    for (int code : IslemKodu::All)
        islemWidth = std::max(islemWidth, fm.horizontalAdvance(IslemTuruAdi(code)));
    grid->setColumnWidth(ColIslem, islemWidth + pad);
    for (int c : {ColBorc, ColAlck, ColKalan})
        grid->setColumnWidth(c, std::max(100, fm.horizontalAdvance(u"-9.999.999,99"_s) + pad));
    if (def.secim)
        grid->setColumnWidth(ColSelected,
                             std::max(40, grid->horizontalHeader()->sectionSizeHint(ColSelected)));
    // The footer sits under the grid, and updateFooter writes into it by grid column.
    footer = new GridFooter(grid, body());

    auto *bottom = new QHBoxLayout;
    for (QAction *a : {acSelect, acEdit, acDelete})
        bottom->addWidget(commandButton(a, body()));
    bottom->addStretch(1);

    if (def.secim) {
        acSelectAll = action(u"acSelectAll"_s, u"Tümünü Seç"_s, [this] { selectAll(true); });
        acDeselectAll = action(u"acDeselectAll"_s, u"Hiçbiri"_s, [this] { selectAll(false); });
        btBorclariSec = new QToolButton(body());
        btBorclariSec->setObjectName(u"btBorclariSec"_s);
        btBorclariSec->setText(u"Borçları Seç"_s);
        btBorclariSec->setPopupMode(QToolButton::MenuButtonPopup);
        auto *menu = new QMenu(btBorclariSec);
        menu->addAction(acSelectAll);
        menu->addAction(acDeselectAll);
        btBorclariSec->setMenu(menu);
        // A plain click ticks the debts. The menu arrow offers tick-all and tick-none.
        connect(btBorclariSec, &QToolButton::clicked, this, [this] { guarded([this] { selectDebts(); }); });
        bottom->addWidget(btBorclariSec);
        acSms = action(u"acSms"_s, u"SMS Gönder"_s, [this] { sendSms(); });
        bottom->addWidget(commandButton(acSms, body()));
        edSMSeb = new QCheckBox(u"SMS Gönderilecek İşlemlerden Önceki Bakiyeyi de SMS'ye ekle"_s, body());
        edSMSeb->setObjectName(u"edSMSeb"_s);
        // The box starts checked; smsMessage reads it each time a message is composed.
        edSMSeb->setChecked(true);
        bottom->addWidget(edSMSeb);

        gridMenu = new QMenu(grid);
        gridMenu->setObjectName(u"gridMenu"_s);
        gridMenu->addAction(acPrint);
        gridMenu->addSeparator();
        gridMenu->addAction(acSelect);
        gridMenu->addAction(acEdit);
        gridMenu->addAction(acDelete);
        gridMenu->addSeparator();
        // Only the ticking statements open an operation for change on a double click.
        connect(grid, &QAbstractItemView::doubleClicked, acEdit, &QAction::trigger);
    } else {
        // The cash and bank statements' rows offer only the receipt of a collection or payment.
        gridMenu = new QMenu(grid);
        gridMenu->setObjectName(u"gridMenu"_s);
    }
    acMakbuz = action(u"acMakbuz"_s, u"Makbuz Yazdır"_s, [this] {
        // When the row has no receipt, focusedReceipt has already told the user, and nothing is
        // previewed.
        if (const std::unique_ptr<MakbuzReport> r = focusedReceipt())
            ReportDialogs::previewReceipt(*r, this);
    });
    gridMenu->addAction(acMakbuz);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { gridMenu->popup(grid->viewport()->mapToGlobal(pos)); });

    // The days shown: a long account read month by month, what came before carried ("Devir").
    edDonem = new QComboBox(body());
    edDonem->setObjectName(u"edDonem"_s);
    // Each item carries its Donem value as data, and donemChosen converts that value back, so the
    // menu order may differ from the enum order.
    edDonem->addItem(u"Tümü"_s, int(Donem::Tumu));
    edDonem->addItem(u"Bu Ay"_s, int(Donem::BuAy));
    edDonem->addItem(u"Geçen Ay"_s, int(Donem::GecenAy));
    edDonem->addItem(u"Bu Yıl"_s, int(Donem::BuYil));
    edDonem->addItem(u"Tarih Aralığı"_s, int(Donem::Aralik));
    edBaslangic = new OptionalDateEdit(body());
    edBaslangic->setObjectName(u"edBaslangic"_s);
    edBitis = new OptionalDateEdit(body());
    edBitis->setObjectName(u"edBitis"_s);
    auto *range = new QHBoxLayout;
    const std::pair<QString, QWidget *> rangeFields[] = {
        {u"&Dönem :"_s, edDonem}, {u"Başlangıç :"_s, edBaslangic}, {u"Bitiş :"_s, edBitis}};
    for (const auto &[caption, field] : rangeFields) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(field);
        // The accessible name is the caption without the mnemonic and the trailing " :". For
        // example, "&Dönem :" becomes "Dönem".
        field->setAccessibleName(QString(caption).remove(u'&').remove(u" :"_s));
        range->addWidget(label);
        range->addWidget(field);
        range->addSpacing(12);
    }
    range->addStretch(1);
    auto *btReload = new QPushButton(u"Yenile (F5)"_s, body());
    btReload->setObjectName(u"btReload"_s);
    connect(btReload, &QPushButton::clicked, this, &TfExtre::reloadScreen);
    range->addWidget(btReload);
    // activated fires only on a user choice, not when datesEdited sets the index itself.
    connect(edDonem, &QComboBox::activated, this, &TfExtre::donemChosen);
    connect(edBaslangic, &QDateEdit::editingFinished, this, &TfExtre::datesEdited);
    connect(edBitis, &QDateEdit::editingFinished, this, &TfExtre::datesEdited);
    enableReload();

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addLayout(range);
    layout->addSpacing(4);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    layout->addSpacing(4);
    layout->addLayout(bottom);
}

TfExtre::~TfExtre() = default;

QAction *TfExtre::action(const QString &name, const QString &caption, const std::function<void()> &run)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // run is copied into the lambda, and every action body runs under guarded.
    connect(a, &QAction::triggered, this, [run] { guarded(run); });
    return a;
}

int TfExtre::field(const QString &name) const
{
    const ResultSet *list = gridModel->list();
    // Gives -1 when no list is bound or the column is missing; every caller checks for it.
    return list ? list->indexOf(name) : -1;
}

void TfExtre::doLoad(qint64 Aid, const NotifyCallback &ACallBack)
{
    // Each load starts with no pending notice to the opener.
    FCallBackReq = false;
    FCallBack = ACallBack;
    m_kartId = Aid;
    guarded([&] {
        hKart = newKart();
        hKart->GetById(Aid);
        hdrLbl->setText(hKart->Adi());
        messages().processEvents();
        hHrk = newHrk();
        // With no list bound, acFindExecute sees no focused row to keep, so a fresh load starts on
        // the first row.
        gridModel->setList(nullptr);
        acFindExecute();
    });
}

void TfExtre::acFindExecute()
{
    // If newKart itself failed during doLoad, there is nothing to build from.
    if (!hKart)
        return;
    // The card could not be read when the statement opened: read now, or the statement could
    // never be built.
    if (!hHrk || hKart->RecordCount() != 1) {
        if (!hKart->GetById(m_kartId))
            return;
        hdrLbl->setText(hKart->Adi());
        if (!hHrk) {
            hHrk = newHrk();
            gridModel->setList(nullptr);
        }
    }
    const ResultSet *bound = gridModel->list();
    // A focused row counts only while a list is bound and open. Otherwise keep, keepMdl and
    // keepSrc stay 0.
    const int focused = bound && bound->isOpen() ? focusedRow() : -1;
    const qint64 keep = focused >= 0 ? focusedId() : 0;
    // SRCMDL and SRCID name the operation kind and the record behind the focused movement.
    const qint64 keepMdl = focused >= 0 ? bound->integer(focused, field(u"SRCMDL"_s)) : 0;
    const qint64 keepSrc = focused >= 0 ? bound->integer(focused, field(u"SRCID"_s)) : 0;
    hHrk->GetAll(hKart->Kodu());
    // GetHrkList gives the balance shown in the footer's KALAN cell.
    FBakiye = hHrk->GetHrkList(m_from, m_to);
    // The list was refilled in place: the grid is reset onto it in any case.
    gridModel->setList(hHrk->HrkList());
    int row = focused >= 0 ? rowOfId(keep) : -1;
    // A changed operation is posted afresh, so its movement comes back under a new id: it is
    // found again by the operation it belongs to.
    if (row < 0 && focused >= 0)
        row = rowOfOperation(keepMdl, keepSrc);
    // If the movement and its operation are both gone, focus goes to the first row. On an empty
    // grid focusRow does nothing.
    focusRow(row >= 0 ? row : 0);
    updateFooter();
}

void TfExtre::updateFooter()
{
    footer->setText(ColTs, u"İŞLEM SAYISI: "_s + QString::number(gridModel->rowCount()));
    // Without a movement reader, the totals show as zero amounts.
    const Money tb = hHrk ? hHrk->tBorc : Money();
    const Money ta = hHrk ? hHrk->tAlck : Money();
    footer->setText(ColBorc, ExtreReport::tutar(tb), Qt::AlignRight);
    footer->setText(ColAlck, ExtreReport::tutar(ta), Qt::AlignRight);
    footer->setText(ColKalan, ExtreReport::tutar(FBakiye), Qt::AlignRight);
}

int TfExtre::focusedRow() const
{
    const int row = grid->currentIndex().row();
    // A current index of -1, or a row beyond the bound list, both give -1.
    return row >= 0 && row < gridModel->rowCount() ? row : -1;
}

qint64 TfExtre::focusedId() const
{
    const int row = focusedRow();
    const int f = field(u"ID"_s);
    // Gives 0 when there is no focused row or no ID column.
    return row >= 0 && f >= 0 ? gridModel->list()->integer(row, f) : 0;
}

int TfExtre::rowOfId(qint64 id) const
{
    const int f = field(u"ID"_s);
    if (f < 0)
        return -1;
    const ResultSet *list = gridModel->list();
    // A linear scan that returns the first row with this id.
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->integer(r, f) == id)
            return r;
    }
    return -1;
}

int TfExtre::rowOfOperation(qint64 srcmdl, qint64 srcid) const
{
    const int fMdl = field(u"SRCMDL"_s);
    const int fSrc = field(u"SRCID"_s);
    if (fMdl < 0 || fSrc < 0)
        return -1;
    const ResultSet *list = gridModel->list();
    for (int r = 0; r < list->rowCount(); ++r) {
        // Both the kind and the record must match, since record ids of different operation kinds
        // can coincide.
        if (list->integer(r, fMdl) == srcmdl && list->integer(r, fSrc) == srcid)
            return r;
    }
    return -1;
}

void TfExtre::focusRow(int row)
{
    // Out-of-range rows are ignored. The time-stamp cell is focused because the ID column is
    // hidden.
    if (row >= 0 && row < gridModel->rowCount())
        grid->setCurrentIndex(gridModel->index(row, ColTs));
}

void TfExtre::ExtreCallBack(QObject *)
{
    // Set before the rebuild, so the opener is still told on close even if the rebuild fails.
    FCallBackReq = true;
    WriteLog(m_def.logLine);
    guarded([this] { acFindExecute(); });
    markReloaded();
}

void TfExtre::reloadShown()
{
    // Ticks are the user's work: they stay on the movements the new build still holds.
    QSet<qint64> ticked;
    const ResultSet *list = gridModel->list();
    const int fSel = field(u"SELECTED"_s);
    const int fId = field(u"ID"_s);
    if (list && list->isOpen() && fSel >= 0 && fId >= 0) {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->integer(r, fSel) != 0)
                ticked.insert(list->integer(r, fId));
    }
    acFindExecute();
    ResultSet *fresh = gridModel->list();
    if (ticked.isEmpty() || !fresh || fSel < 0 || fId < 0)
        return;
    for (int r = 0; r < fresh->rowCount(); ++r)
        if (ticked.contains(fresh->integer(r, fId)))
            fresh->setInteger(r, fSel, 1);
    // The model is told once, after all the ticks are restored.
    gridModel->ticksChanged();
}

void TfExtre::setRange(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    m_from = from;
    m_to = to;
    {
        // Signals are held while the edits take the new dates, so their handlers do not run for
        // this change.
        const QSignalBlocker quiet1(edBaslangic);
        const QSignalBlocker quiet2(edBitis);
        edBaslangic->setValue(from);
        edBitis->setValue(to);
    }
    guarded([this] { acFindExecute(); });
}

void TfExtre::donemChosen()
{
    const QDate today = QDate::currentDate();
    // On any day of a month, BuAy runs from that month's 1st to the day before the next month's
    // 1st. GecenAy runs from the previous month's 1st to the day before this month's 1st.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (Donem(edDonem->currentData().toInt())) {
    case Donem::Tumu:
        setRange(std::nullopt, std::nullopt);
        break;
    case Donem::BuAy:
        setRange(monthStart, monthStart.addMonths(1).addDays(-1));
        break;
    case Donem::GecenAy:
        setRange(monthStart.addMonths(-1), monthStart.addDays(-1));
        break;
    case Donem::BuYil:
        setRange(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
        break;
    case Donem::Aralik:
        // A date range does not rebuild here; the rebuild waits for datesEdited.
        edBaslangic->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void TfExtre::datesEdited()
{
    const std::optional<QDate> from = edBaslangic->value();
    const std::optional<QDate> to = edBitis->value();
    // Leaving a date edit without changing anything does not rebuild.
    if (from == m_from && to == m_to)
        return;
    {
        const QSignalBlocker quiet(edDonem);
        // The combo shows "Tarih Aralığı" when either bound is set and "Tümü" when both are empty.
        edDonem->setCurrentIndex(edDonem->findData(int(from || to ? Donem::Aralik : Donem::Tumu)));
    }
    setRange(from, to);
}

bool TfExtre::focusedIsDevir() const
{
    const ResultSet *list = gridModel->list();
    if (!list || !TOdmHrk::isDevir(*list, focusedRow()))
        return false;
    // The message is shown here, so callers only return.
    ShowError(u"Devir satırı bir işlem değil: seçilen dönemden önceki hareketlerin toplamıdır."_s);
    return true;
}

NotifyCallback TfExtre::callBack()
{
    // If the screen is gone before the callback arrives, the QPointer is null and the call does
    // nothing.
    return [self = QPointer<TfExtre>(this)](QObject *sender) {
        if (self)
            self->ExtreCallBack(sender);
    };
}

QString TfExtre::noReceiptText()
{
    return u"Makbuz yalnız tahsilat ve ödeme işlemleri için yazdırılır."_s;
}

std::unique_ptr<MakbuzReport> TfExtre::focusedReceipt()
{
    // The carried-balance row is treated as no row, so code stays 0 and no receipt is read.
    const int row = focusedIsDevir() ? -1 : focusedRow();
    const ResultSet *list = gridModel->list();
    const int code = row >= 0 ? int(list->integer(row, field(u"SRCMDL"_s))) : 0;
    const qint64 id = row >= 0 ? list->integer(row, field(u"SRCID"_s)) : 0;
    std::optional<Makbuz> m;
    // Only collections and payments are read. Any other kind, no row, or an empty read shows the
    // notice and gives null.
    if (code == IslemKodu::CariTahsilat || code == IslemKodu::CariOdeme)
        m = Makbuz::oku(id);
    if (!m) {
        ShowError(noReceiptText());
        return nullptr;
    }
    // The receipt uses the saved paper setting.
    return std::make_unique<MakbuzReport>(*m, MakbuzReport::savedKagit());
}

void TfExtre::acSelectExecute()
{
    if (focusedIsDevir())
        return;
    const int row = focusedRow();
    const ResultSet *list = gridModel->list();
    const int code = row >= 0 ? int(list->integer(row, field(u"SRCMDL"_s))) : 0;
    const qint64 id = row >= 0 ? list->integer(row, field(u"SRCID"_s)) : 0;
    // The voucher opened is the operation named by SRCMDL and SRCID, not the movement row itself.
    showVoucher(code, id, ScreenMode::View, callBack());
}

void TfExtre::acEditExecute()
{
    if (focusedIsDevir())
        return;
    const int row = focusedRow();
    const ResultSet *list = gridModel->list();
    const int code = row >= 0 ? int(list->integer(row, field(u"SRCMDL"_s))) : 0;
    const qint64 id = row >= 0 ? list->integer(row, field(u"SRCID"_s)) : 0;
    showVoucher(code, id, ScreenMode::Change, callBack());
}

void TfExtre::acDeleteExecute()
{
    if (focusedIsDevir())
        return;
    const int row = focusedRow();
    const ResultSet *list = gridModel->list();
    const int code = row >= 0 ? int(list->integer(row, field(u"SRCMDL"_s))) : 0;
    const qint64 id = row >= 0 ? list->integer(row, field(u"SRCID"_s)) : 0;
    // Worked out before the deletion, from the movement's operation kind.
    const bool known = islemModulu(code) != IslemModulu::Yok;
    bool failed = false;
    deleteOperation(code, id, callBack(), &failed);
    // A failed deletion may have taken part of the operation on the phone: the statement shows
    // what the book holds now, and the screens below follow when it closes. A movement whose
    // operation kind is unknown was not deleted, but the statement is shown afresh all the same;
    // nothing changed, so the opener is not called back for it.
    if (failed) {
        FCallBackReq = true;
        acFindExecute();
    } else if (!known) {
        acFindExecute();
    }
}

ExtreReport TfExtre::report() const
{
    ExtreReport r;
    if (!hKart)
        return r;
    // For example, a printTitle "X" on a card in "TL" gives the title "X (TL)".
    r.title = m_def.printTitle + u" ("_s + hKart->ParaBirimi() + u')';
    r.kartSatirlari << qMakePair(u"HESAP KODU"_s, hKart->Kodu()) << qMakePair(u"HESAP ADI"_s, hKart->Adi());
    r.kartSatirlari << extraCardLines();
    // The period line appears only when a bound is set; an open bound prints as empty on its side
    // of " - ".
    if (m_from || m_to)
        r.kartSatirlari << qMakePair(u"DÖNEM"_s, (m_from ? m_from->toString(u"dd.MM.yyyy"_s) : QString()) +
                                                     u" - "_s +
                                                     (m_to ? m_to->toString(u"dd.MM.yyyy"_s) : QString()));
    r.borcBaslik = m_def.printBorc;
    r.alckBaslik = m_def.printAlck;
    if (const ResultSet *list = gridModel->list())
        r.setSatirlar(*list);
    return r;
}

void TfExtre::acPrintExecute()
{
    ReportDialogs::preview(report(), this);
}

void TfExtre::selectAll(bool on)
{
    ResultSet *list = gridModel->list();
    const int f = field(u"SELECTED"_s);
    // Nothing happens without a list, without the SELECTED column (the non-ticking statements) or
    // on an empty grid.
    if (!list || f < 0 || list->rowCount() == 0)
        return;
    for (int r = 0; r < list->rowCount(); ++r)
        list->setInteger(r, f, on ? 1 : 0);
    gridModel->ticksChanged();
    // Focus moves to the last row.
    focusRow(list->rowCount() - 1);
}

void TfExtre::selectDebts()
{
    ResultSet *list = gridModel->list();
    const int fSel = field(u"SELECTED"_s);
    const int fBorc = field(u"BORC"_s);
    const int fKalan = field(u"KALAN"_s);
    if (!list || fSel < 0 || fBorc < 0 || list->rowCount() == 0)
        return;
    // The newest debits are ticked while they fit into the balance; at the first that does
    // not fit the remainder drops to zero, so every older debit stays unticked. The balance is
    // today's, also when the days shown ended before.
    Money kalan = list->money(0, fKalan) + (hHrk ? hHrk->tSonra : Money());
    int noted = -1;
    for (int r = 0; r < list->rowCount(); ++r) {
        const Money borc = list->money(r, fBorc);
        if (borc.isZero())
            continue;
        if (kalan >= borc) {
            list->setInteger(r, fSel, 1);
            kalan -= borc;
            noted = r;
        } else {
            list->setInteger(r, fSel, 0);
            kalan = Money();
        }
    }
    gridModel->ticksChanged();
    // Focus goes to the last row ticked.
    if (noted >= 0)
        focusRow(noted);
}

QString TfExtre::smsMessage() const
{
    const ResultSet *list = gridModel->list();
    if (!list || !hKart)
        return QString();
    // edSMSeb is null in the non-ticking statements and then counts as unchecked.
    return Hatirlatma::extreMesaji(*list, hKart->ParaBirimi(), edSMSeb && edSMSeb->isChecked(),
                                   hHrk ? hHrk->tSonra : Money());
}

void TfExtre::sendSms()
{
    // The base telefon() is empty; subclasses that have a phone supply it.
    Hatirlatma::smsPenceresi(telefon(), smsMessage());
}

void TfExtre::closeEvent(QCloseEvent *event)
{
    // A second close event only passes through to the base.
    if (m_closed) {
        TaaKart::closeEvent(event);
        return;
    }
    m_closed = true;
    // The grid is unbound before the readers are released, so it no longer refers to the list
    // taken from hHrk.
    gridModel->setList(nullptr);
    hHrk.reset();
    hKart.reset();
    TaaKart::closeEvent(event);
    // The opener is told once, after the base has closed, and only if an operation was changed or
    // deleted here.
    if (FCallBack && FCallBackReq)
        FCallBack(nullptr);
}

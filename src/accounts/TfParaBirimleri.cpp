/*
 * Edits the book's currencies through CurrencyRules, with a table on the left and a form on the
 * right. reload refills the table with each row's id stored in the code cell, then fills the form
 * from the selection or resets it for a new entry. m_id holds the id being edited, where 0 means a
 * new currency. Save and delete send it to CurrencyRules, show any refusal text, and reload on
 * success. Signal blockers keep rebuilds and programmatic selection from re-entering rowSelected.
 */
#include "accounts/TfParaBirimleri.h"

#include "data/Messages.h"
#include "ledger/CurrencyRules.h"
#include "shell/Guard.h"
#include "shell/TfWorkspace.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *headerButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // NoFocus keeps a click on a header button from taking focus away from the form field being
    // edited.
    b->setMinimumSize(96, 58);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfParaBirimleri::TfParaBirimleri(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fParaBirimleri"_s);
    setCaption(u"Para Birimleri"_s);
    hdrLbl->setText(u"Para Birimleri"_s);

    btYeni = headerButton(u"Yeni"_s, "btYeni");
    btSave = headerButton(u"Kaydet"_s, "btSave");
    btSave->setToolTip(u"Kaydet (F2)"_s);
    btSil = headerButton(u"Sil"_s, "btSil");
    addHeaderWidget(btYeni, HeaderSide::Left);
    addHeaderWidget(btSave, HeaderSide::Left);
    addHeaderWidget(btSil, HeaderSide::Left);
    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    // F2 belongs to acSave, and btSave triggers the same action, so both routes run acSaveExecute.
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    AdoptActions({acSave});

    grdPB = new QTableWidget(0, 4, body());
    grdPB->setObjectName(u"grdPB"_s);
    grdPB->setAccessibleName(u"Para birimleri"_s);
    grdPB->setHorizontalHeaderLabels({u"Kodu"_s, u"Adı"_s, u"Sıra No"_s, u"Yerel"_s});
    // Only the name column stretches. The code column is fitted to its contents after each reload.
    grdPB->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdPB->verticalHeader()->hide();
    grdPB->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPB->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPB->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *form = new QGroupBox(u"Para Birimi"_s, body());
    auto *fl = new QFormLayout(form);
    edKod = new QLineEdit(form);
    edKod->setObjectName(u"edKod"_s);
    edKod->setMaxLength(15);
    edAdi = new QLineEdit(form);
    edAdi->setObjectName(u"edAdi"_s);
    edAdi->setMaxLength(128);
    edSira = new QSpinBox(form);
    edSira->setObjectName(u"edSira"_s);
    // The spin box holds the order number between 1 and 32767.
    edSira->setRange(1, 32767);
    cbYerel = new QCheckBox(u"&Yerel para birimi"_s, form);
    cbYerel->setObjectName(u"cbYerel"_s);
    auto row = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, form);
        label->setBuddy(field);
        // Strips the mnemonic and the trailing colon. "&Kodu :" becomes "Kodu".
        field->setAccessibleName(QString(caption).remove(u'&').remove(u" :"_s));
        fl->addRow(label, field);
    };
    row(u"&Kodu :"_s, edKod);
    row(u"&Adı :"_s, edAdi);
    row(u"&Sıra No :"_s, edSira);
    fl->addRow(QString(), cbYerel);
    lblKullanim = new QLabel(form);
    lblKullanim->setObjectName(u"lblKullanim"_s);
    lblKullanim->setWordWrap(true);
    fl->addRow(lblKullanim);
    auto *rules = new QLabel(u"Kod 1–15 harf ya da rakamdır ve büyük harfle saklanır. Kullanılan bir para "
                             "biriminin kodu değiştirilemez, kendisi silinemez. Yerel para birimi, kitapta "
                             "işlem yokken değiştirilebilir."_s,
                             form);
    rules->setWordWrap(true);
    fl->addRow(rules);

    auto *layout = new QHBoxLayout(body());
    layout->addWidget(grdPB, 3);
    layout->addWidget(form, 2, Qt::AlignTop);
    setTabOrder(grdPB, edKod);
    setTabOrder(edKod, edAdi);
    setTabOrder(edAdi, edSira);
    setTabOrder(edSira, cbYerel);

    // The code shows in upper case as it is typed, as it will be stored (i → I, ç → Ç).
    connect(edKod, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = CurrencyRules::upperCode(text);
        if (upper != text) {
            const int pos = edKod->cursorPosition();
            edKod->setText(upper);
            edKod->setCursorPosition(pos);
        }
    });
    connect(btYeni, &QPushButton::clicked, this, &TfParaBirimleri::btYeniClick);
    connect(btSave, &QPushButton::clicked, acSave, &QAction::trigger);
    connect(acSave, &QAction::triggered, this, &TfParaBirimleri::acSaveExecute);
    connect(btSil, &QPushButton::clicked, this, &TfParaBirimleri::btSilClick);
    connect(grdPB, &QTableWidget::itemSelectionChanged, this, &TfParaBirimleri::rowSelected);

    // No id is given, so no row is selected and the form opens ready for a new currency.
    reload();
}

void TfParaBirimleri::reload(qint64 selectId)
{
    guarded([&] {
        const QList<CurrencyRow> rows = CurrencyRules::all();
        // Blocks itemSelectionChanged during the rebuild, so rowSelected never reads a half-filled
        // table.
        const QSignalBlocker quiet(grdPB);
        grdPB->setRowCount(int(rows.size()));
        int select = -1;
        for (int i = 0; i < rows.size(); ++i) {
            const CurrencyRow &r = rows.at(i);
            auto *kod = new QTableWidgetItem(r.kod);
            // The row's id lives in the code cell's Qt::UserRole. fillForm and btSilClick read it
            // back from there.
            kod->setData(Qt::UserRole, r.id);
            grdPB->setItem(i, 0, kod);
            grdPB->setItem(i, 1, new QTableWidgetItem(r.ack));
            auto *sira = new QTableWidgetItem(QString::number(r.sira));
            sira->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdPB->setItem(i, 2, sira);
            // "Evet" marks the local currency. fillForm treats any non-empty text in this column
            // as checked.
            grdPB->setItem(i, 3, new QTableWidgetItem(r.yerel ? u"Evet"_s : QString()));
            if (r.id == selectId)
                select = i;
        }
        grdPB->resizeColumnToContents(0);
        // Selecting a row while signals are blocked does not fill the form. That is done
        // explicitly after the guarded block.
        if (select >= 0)
            grdPB->selectRow(select);
        else
            grdPB->clearSelection();
    });
    // If the read failed, the table keeps its previous rows and the form follows whatever row is
    // still current.
    if (grdPB->currentRow() >= 0 && grdPB->selectionModel()->hasSelection())
        fillForm(grdPB->currentRow());
    else
        btYeniClick();
}

void TfParaBirimleri::rowSelected()
{
    const QList<QTableWidgetItem *> items = grdPB->selectedItems();
    if (!items.isEmpty())
        fillForm(items.first()->row());
}

void TfParaBirimleri::fillForm(int row)
{
    // A row with no code cell leaves the form as it was.
    QTableWidgetItem *kod = grdPB->item(row, 0);
    if (!kod)
        return;
    // The form is filled from the table's text, not from a fresh read of the currency.
    m_id = kod->data(Qt::UserRole).toLongLong();
    edKod->setText(kod->text());
    edAdi->setText(grdPB->item(row, 1)->text());
    edSira->setValue(grdPB->item(row, 2)->text().toInt());
    cbYerel->setChecked(!grdPB->item(row, 3)->text().isEmpty());
    btSil->setEnabled(true);
    // The usage lookup is guarded separately. If it fails, lblKullanim keeps its previous text.
    guarded([&] {
        const CurrencyUsage u = CurrencyRules::usage(kod->text());
        lblKullanim->setText(u.any() ? u"Kullanıldığı yerler: "_s + u.describe() + u'.'
                                     : u"Hiçbir yerde kullanılmıyor."_s);
    });
}

void TfParaBirimleri::btYeniClick()
{
    // With m_id at 0, the next save adds instead of changing.
    m_id = 0;
    {
        // The blocker is scoped to the clear, so only that change is kept from reaching
        // rowSelected.
        const QSignalBlocker quiet(grdPB);
        grdPB->clearSelection();
    }
    edKod->clear();
    edAdi->clear();
    // The proposed order comes from CurrencyRules. If that call fails, the spin box keeps its
    // value.
    guarded([this] { edSira->setValue(CurrencyRules::nextOrder()); });
    cbYerel->setChecked(false);
    lblKullanim->setText(u"Yeni para birimi."_s);
    btSil->setEnabled(false);
    edKod->setFocus(Qt::OtherFocusReason);
}

void TfParaBirimleri::acSaveExecute()
{
    // id starts as the edited id. For an add, CurrencyRules::add writes the new id through the
    // pointer, so the reload below selects the saved row either way.
    qint64 id = m_id;
    QString refusal;
    const bool ran = guarded([&] {
        if (m_id > 0)
            refusal = CurrencyRules::change(m_id, edKod->text(), edAdi->text(), edSira->value(),
                                            cbYerel->isChecked());
        else
            refusal =
                CurrencyRules::add(edKod->text(), edAdi->text(), edSira->value(), cbYerel->isChecked(), &id);
    });
    // If guarded did not complete, the screen stays as it is.
    if (!ran)
        return;
    // A non-empty return is a rule refusal. It is shown, focus goes back to the code, and nothing
    // is reloaded.
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        edKod->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The status shows the code as CurrencyRules normalizes it, not as it was typed.
    ShowStatus(u"Para birimi kaydedildi: "_s + CurrencyRules::normalizeCode(edKod->text()));
    reload(id);
}

void TfParaBirimleri::btSilClick()
{
    if (m_id <= 0)
        return;
    // The code as stored: the field may have been typed over without saving.
    QString kod;
    // Finds the stored code by matching m_id against each row's UserRole id.
    for (int r = 0; r < grdPB->rowCount(); ++r) {
        if (const QTableWidgetItem *item = grdPB->item(r, 0);
            item && item->data(Qt::UserRole).toLongLong() == m_id)
            kod = item->text();
    }
    if (!AskYesNo(u"%1 para birimi silinsin mi?"_s.arg(kod)))
        return;
    QString refusal;
    // Nothing changes if the guarded call fails or the user declined above.
    if (!guarded([&] { refusal = CurrencyRules::remove(m_id); }))
        return;
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    ShowStatus(u"Para birimi silindi: "_s + kod);
    // Reloads with no id, so the form resets to a new currency.
    reload();
}

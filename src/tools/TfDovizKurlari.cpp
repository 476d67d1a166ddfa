/*
 * Builds the exchange-rate card and keeps it in step with RateBook. A date change calls reload,
 * which lists every currency but the local one with the rate in force on that day and selects the
 * previous currency again. The change of selection then refills the editor with the day's own
 * rate, or with the earlier rate as a placeholder, and refills the history grid. Saving and
 * deleting write through RateBook for the selected code and the chosen date, then reload so that
 * the grid, editor and history show the stored result.
 */
#include "tools/TfDovizKurlari.h"

#include "data/DM.h"
#include "data/Messages.h"
#include "ledger/CurrencyRules.h"
#include "rates/RateBook.h"
#include "shell/Guard.h"
#include "shell/MenuCommands.h"
#include "shell/MoneyEdit.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *headerButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(96, 58);
    // With NoFocus, a click on these buttons leaves the keyboard focus where it was, for example
    // in a rate field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    // Rate columns are right-aligned so the figures line up.
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString dayText(const QDate &d)
{
    // The history double-click parses this same format back, so the two must stay alike.
    return d.toString(u"dd.MM.yyyy"_s);
}

} // namespace

TfDovizKurlari::TfDovizKurlari(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fDovizKurlari"_s);
    setCaption(u"Döviz Kurları"_s);
    hdrLbl->setText(u"Döviz Kurları"_s);

    btSave = headerButton(u"Kaydet"_s, "btSave");
    btSave->setToolTip(u"Seçili para biriminin kurunu kaydet (F2)"_s);
    btSil = headerButton(u"Sil"_s, "btSil");
    btSil->setToolTip(u"Seçili para biriminin bu tarihteki kurunu sil"_s);
    btOnline = headerButton(u"Online Döviz Kurları"_s, "btOnline");
    btOnline->setMinimumWidth(180);
    addHeaderWidget(btSave, HeaderSide::Left);
    addHeaderWidget(btSil, HeaderSide::Left);
    addHeaderWidget(btOnline, HeaderSide::Right);
    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    AdoptActions({acSave});

    edTarih = new QDateEdit(QDate::currentDate(), body());
    edTarih->setObjectName(u"edTarih"_s);
    edTarih->setCalendarPopup(true);
    edTarih->setDisplayFormat(u"dd.MM.yyyy"_s);
    auto *lblTarih = new QLabel(u"&Tarih :"_s, body());
    lblTarih->setBuddy(edTarih);
    edTarih->setAccessibleName(u"Tarih"_s);
    auto *hint = new QLabel(u"O gün kuru olmayan para birimlerinde, o tarihten önceki son kur ve günü "
                            "gösterilir."_s,
                            body());
    hint->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTarih);
    top->addWidget(edTarih);
    top->addWidget(hint, 1);

    // The six columns follow the order of the Column enum; only the name column stretches, and the
    // rest fit their contents.
    grdKurlar = new QTableWidget(0, 6, body());
    grdKurlar->setObjectName(u"grdKurlar"_s);
    grdKurlar->setAccessibleName(u"Döviz kurları"_s);
    grdKurlar->setHorizontalHeaderLabels(
        {u"Kodu"_s, u"Adı"_s, u"Alış"_s, u"Satış"_s, u"Kurun Günü"_s, u"Durum"_s});
    grdKurlar->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdKurlar->horizontalHeader()->setSectionResizeMode(ColAdi, QHeaderView::Stretch);
    grdKurlar->verticalHeader()->hide();
    grdKurlar->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKurlar->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKurlar->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *edit = new QGroupBox(u"Seçili para biriminin kuru"_s, body());
    auto *fl = new QFormLayout(edit);
    lblSecili = new QLabel(edit);
    lblSecili->setObjectName(u"lblSecili"_s);
    lblSecili->setWordWrap(true);
    fl->addRow(lblSecili);
    edAlis = new MoneyEdit(MoneyEdit::Kind::BF, edit);
    edAlis->setObjectName(u"edAlis"_s);
    edSatis = new MoneyEdit(MoneyEdit::Kind::BF, edit);
    edSatis->setObjectName(u"edSatis"_s);
    auto *lblAlis = new QLabel(u"&Alış :"_s, edit);
    lblAlis->setBuddy(edAlis);
    edAlis->setAccessibleName(u"Alış kuru"_s);
    auto *lblSatis = new QLabel(u"Sa&tış :"_s, edit);
    lblSatis->setBuddy(edSatis);
    edSatis->setAccessibleName(u"Satış kuru"_s);
    fl->addRow(lblAlis, edAlis);
    fl->addRow(lblSatis, edSatis);
    auto *rule = new QLabel(u"Kurlar, yerel para biriminin bir birim dövize karşılığıdır (4 ondalık). Boş "
                            "bırakılan taraf bilinmiyor sayılır."_s,
                            edit);
    rule->setWordWrap(true);
    fl->addRow(rule);

    grdGecmis = new QTableWidget(0, 3, edit);
    grdGecmis->setObjectName(u"grdGecmis"_s);
    grdGecmis->setAccessibleName(u"Önceki kurlar"_s);
    grdGecmis->setHorizontalHeaderLabels({u"Gün"_s, u"Alış"_s, u"Satış"_s});
    grdGecmis->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdGecmis->verticalHeader()->hide();
    grdGecmis->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGecmis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGecmis->setToolTip(u"Çift tıklayınca o günün kurlarını gösterir"_s);
    auto *lblGecmis = new QLabel(u"Önceki &kurlar (son 90):"_s, edit);
    lblGecmis->setBuddy(grdGecmis);
    fl->addRow(lblGecmis);
    fl->addRow(grdGecmis);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(grdKurlar, 1);
    auto *layout = new QHBoxLayout(body());
    layout->addLayout(left, 3);
    layout->addWidget(edit, 2);
    setTabOrder(edTarih, grdKurlar);
    setTabOrder(grdKurlar, edAlis);
    setTabOrder(edAlis, edSatis);
    setTabOrder(edSatis, grdGecmis);

    // Every date change rebuilds the list. The editor and history are refilled by the selection
    // change, not by reload itself.
    connect(edTarih, &QDateEdit::dateChanged, this, [this] { reload(); });
    connect(grdKurlar, &QTableWidget::itemSelectionChanged, this, [this] {
        fillEditor();
        fillHistory();
    });
    connect(grdGecmis, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Column 0 holds the day in dayText's format. setDate then reloads, and reload keeps the
        // selected currency, so the editor shows that currency on the clicked day.
        const QDate d = QDate::fromString(grdGecmis->item(row, 0)->text(), u"dd.MM.yyyy"_s);
        if (d.isValid())
            setDate(d);
    });
    // The button only triggers the action, so a click and F2 both go through acSaveExecute.
    connect(btSave, &QPushButton::clicked, acSave, &QAction::trigger);
    connect(acSave, &QAction::triggered, this, &TfDovizKurlari::acSaveExecute);
    connect(btSil, &QPushButton::clicked, this, &TfDovizKurlari::btSilClick);
    MenuCommands::bind(btOnline, this, u"TfToolsMenu::btDovizKur"_s);

    reload();
}

void TfDovizKurlari::setDate(const QDate &date)
{
    edTarih->setDate(date); // reloads through dateChanged
}

QDate TfDovizKurlari::date() const
{
    return edTarih->date();
}

QString TfDovizKurlari::selectedCode() const
{
    const QList<QTableWidgetItem *> items = grdKurlar->selectedItems();
    if (items.isEmpty())
        return {};
    // This reads the Kod cell in the row of the first selected item; with whole-row, single
    // selection, every selected item is in that row.
    QTableWidgetItem *kod = grdKurlar->item(items.first()->row(), ColKod);
    return kod ? kod->text() : QString();
}

bool TfDovizKurlari::selectCode(const QString &code)
{
    for (int r = 0; r < grdKurlar->rowCount(); ++r) {
        // reload sets a Kod item in every row it inserts. The first row whose code is exactly
        // equal is selected.
        if (grdKurlar->item(r, ColKod)->text() == code) {
            grdKurlar->selectRow(r);
            return true;
        }
    }
    return false;
}

void TfDovizKurlari::reload()
{
    // The selected code is read before the list is emptied, so the same currency can be selected
    // again afterwards.
    const QString keep = selectedCode();
    const QDate day = date();
    guarded([&] {
        const QList<CurrencyRow> currencies = CurrencyRules::all();
        // The local currency is the last one marked yerel. When none is marked, m_local stays
        // empty.
        m_local.clear();
        for (const CurrencyRow &c : currencies) {
            if (c.yerel)
                m_local = c.kod;
        }
        // Signals stay blocked while the rows are rebuilt, so itemSelectionChanged does not run
        // fillEditor and fillHistory on half-built rows. The blocker is released when the lambda
        // ends, also when it throws.
        const QSignalBlocker quiet(grdKurlar);
        grdKurlar->setRowCount(0);
        for (const CurrencyRow &c : currencies) {
            if (c.kod == m_local)
                continue;
            const std::optional<DailyRate> r = RateBook::rateInForce(c.kod, day);
            const int row = grdKurlar->rowCount();
            grdKurlar->insertRow(row);
            grdKurlar->setItem(row, ColKod, cell(c.kod));
            grdKurlar->setItem(row, ColAdi, cell(c.ack));
            grdKurlar->setItem(row, ColAlis, cell(r ? aBF(r->alis) : QString(), true));
            grdKurlar->setItem(row, ColSatis, cell(r ? aBF(r->satis) : QString(), true));
            grdKurlar->setItem(row, ColTarih, cell(r ? dayText(r->date) : QString()));
            // With day D chosen, a rate dated D reads "bu günün kuru". An earlier rate reads
            // "önceki kur", or "önceki kur (eski)" when RateBook::isStale judges it too old. No
            // rate at all reads "kur yok".
            QString durum = u"kur yok"_s;
            if (r && r->date == day)
                durum = u"bu günün kuru"_s;
            else if (r)
                durum = RateBook::isStale(r->date, day) ? u"önceki kur (eski)"_s : u"önceki kur"_s;
            grdKurlar->setItem(row, ColDurum, cell(durum));
            // Rows without a rate of their own for the chosen day are greyed from the buying
            // column to the status column; code and name keep the normal colour.
            if (!r || r->date != day) {
                for (int col = ColAlis; col <= ColDurum; ++col)
                    grdKurlar->item(row, col)->setForeground(
                        palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
    });
    // Selecting a row fills the editor and the history (the list was emptied quietly, so the
    // selection always changes here).
    if ((keep.isEmpty() || !selectCode(keep)) && grdKurlar->rowCount() > 0)
        grdKurlar->selectRow(0);
    // With no rows, no selection change happens, so the editor and history are cleared here
    // directly and the label says there is no foreign currency.
    if (grdKurlar->rowCount() == 0) {
        fillEditor();
        fillHistory();
    }
}

void TfDovizKurlari::fillEditor()
{
    const QString code = selectedCode();
    const QDate day = date();
    // Values and placeholders of the previous currency are cleared first, and Sil starts disabled.
    // Sil is enabled only when the day has a stored rate of its own.
    edAlis->clearValue();
    edSatis->clearValue();
    edAlis->setPlaceholderText(QString());
    edSatis->setPlaceholderText(QString());
    const bool any = !code.isEmpty();
    edAlis->setEnabled(any);
    edSatis->setEnabled(any);
    btSave->setEnabled(any);
    btSil->setEnabled(false);
    if (!any) {
        lblSecili->setText(u"Kuru tutulacak yabancı para birimi yok."_s);
        return;
    }
    guarded([&] {
        const std::optional<DailyRate> own = RateBook::rateOn(code, day);
        if (own) {
            // A stored zero is shown as an empty field, the form the rule text gives for an
            // unknown side.
            edAlis->setValue(own->alis.isZero() ? std::nullopt : std::optional<Money>(own->alis));
            edSatis->setValue(own->satis.isZero() ? std::nullopt : std::optional<Money>(own->satis));
            btSil->setEnabled(true);
            lblSecili->setText(u"%1: %2 günü kuru (kayıtlı)"_s.arg(code, dayText(day)));
            return;
        }
        // The rate before stands in the empty fields as a hint, so a day is typed quickly.
        const std::optional<DailyRate> before = RateBook::rateInForce(code, day);
        if (before) {
            edAlis->setPlaceholderText(aBF(before->alis));
            edSatis->setPlaceholderText(aBF(before->satis));
            lblSecili->setText(u"%1: %2 günü kuru yok; önceki kur %3 günü."_s.arg(code, dayText(day),
                                                                                  dayText(before->date)));
        } else {
            lblSecili->setText(u"%1: %2 günü ve öncesinde kur yok."_s.arg(code, dayText(day)));
        }
    });
}

void TfDovizKurlari::fillHistory()
{
    grdGecmis->setRowCount(0);
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    guarded([&] {
        // This takes all of the currency's rates over the widest date range, then keeps the first
        // 90 in the order RateBook returns them.
        QList<DailyRate> rows = RateBook::ratesBetween(QDate(1900, 1, 1), QDate(9999, 12, 31), code);
        if (rows.size() > 90)
            rows.resize(90);
        grdGecmis->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            grdGecmis->setItem(i, 0, cell(dayText(rows.at(i).date)));
            grdGecmis->setItem(i, 1, cell(aBF(rows.at(i).alis), true));
            grdGecmis->setItem(i, 2, cell(aBF(rows.at(i).satis), true));
        }
    });
}

void TfDovizKurlari::acSaveExecute()
{
    const QString code = selectedCode();
    // The F2 shortcut reaches this slot through the action even when the button is disabled, so
    // the button's state is checked as well.
    if (code.isEmpty() || !btSave->isEnabled())
        return;
    // Each field first commits its typed text; when either cannot, nothing is saved.
    if (!edAlis->commitInput() || !edSatis->commitInput())
        return;
    const Money alis = edAlis->money();
    const Money satis = edSatis->money();
    // Both sides empty or zero is refused, since there would be nothing to store; a day's rate is
    // removed with Sil instead.
    if (alis.isZero() && satis.isZero()) {
        edAlis->setFocus(Qt::OtherFocusReason);
        ShowError(u"Alış ya da satış kurunu yazın. Günün kurunu silmek için \"Sil\"e basın."_s);
        return;
    }
    if (alis.isNegative() || satis.isNegative()) {
        ShowError(u"Döviz kuru eksi olamaz."_s);
        return;
    }
    // The rate is written for the chosen date. After reload the grid lists it as the day's own,
    // and the editor shows it as kayıtlı.
    if (guarded([&] { RateBook::setRate(code, date(), alis, satis); })) {
        ShowStatus(u"%1 kuru kaydedildi: %2"_s.arg(code, dayText(date())));
        reload();
    }
}

void TfDovizKurlari::btSilClick()
{
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    // Nothing is removed unless the user confirms; the question names the code and the day.
    if (!AskYesNo(u"%1 için %2 günü kuru silinsin mi?"_s.arg(code, dayText(date()))))
        return;
    // After removal, reload shows the rate in force from before, if there is one.
    if (guarded([&] { RateBook::removeRate(code, date()); })) {
        ShowStatus(u"%1 kuru silindi: %2"_s.arg(code, dayText(date())));
        reload();
    }
}

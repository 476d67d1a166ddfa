/*
 * A search screen for posted operations, filtered by a date range, an amount range, text in the
 * description and the operation type. The constructor builds the header buttons, the form and a
 * grid bound straight to the search object's result set. "Ara" or F5 validates the conditions,
 * runs the search and keeps the chosen operation selected if it is still found. "İncele", Enter on
 * the list or a double-click opens the selected operation for viewing, and "Değiştir" opens it for
 * change. Each opened voucher is given a callback that repeats the last search when it reports
 * back, so the list shows the operation as it now is.
 */
#include "tools/TfIslemAra.h"

#include "codes/IslemKodlari.h"
#include "data/Messages.h"
#include "shell/EnterAsTab.h"
#include "shell/Guard.h"
#include "shell/MoneyEdit.h"
#include "shell/ResultSetModel.h"
#include "tools/OptionalDateEdit.h"
#include "vouchers/VoucherOpener.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The module name that prefixes each operation type in the type combo. Yok, or any value not
// listed, gives an empty string, so that item's text starts with ": ".
QString modulAdi(IslemModulu m)
{
    switch (m) {
    case IslemModulu::Cari:
        return u"Cari"_s;
    case IslemModulu::Kasa:
        return u"Kasa"_s;
    case IslemModulu::Banka:
        return u"Banka"_s;
    case IslemModulu::Yok:
        break;
    }
    return {};
}

// Enter on the list opens the operation; elsewhere Enter moves on as in every screen.
class GridKeys : public QObject
{
public:
    GridKeys(TfIslemAra *screen, QObject *parent) : QObject(parent), m_screen(screen) {}
    // Return and keypad Enter both open the selected operation. Returning true consumes the key,
    // so the table never handles it. Every other event goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_screen->btInceleClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfIslemAra *m_screen;
};

} // namespace

TfIslemAra::TfIslemAra(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fIslemAra"_s);
    setCaption(u"İşlem Ara"_s);
    hdrLbl->setText(u"İşlem Ara"_s);

    btAra = new QPushButton(u"Ara"_s, hdrPnl);
    btAra->setObjectName(u"btAra"_s);
    btAra->setToolTip(u"Ara (F5)"_s);
    btIncele = new QPushButton(u"İncele"_s, hdrPnl);
    btIncele->setObjectName(u"btIncele"_s);
    btDegistir = new QPushButton(u"Değiştir"_s, hdrPnl);
    btDegistir->setObjectName(u"btDegistir"_s);
    // Auto-default is off so that none of these buttons becomes a default button that Enter in the
    // form would press.
    for (QPushButton *b : {btAra, btIncele, btDegistir}) {
        b->setMinimumSize(110, 58);
        b->setAutoDefault(false);
        addHeaderWidget(b, HeaderSide::Left);
    }

    edIlkTarih = new OptionalDateEdit(body());
    edIlkTarih->setObjectName(u"edIlkTarih"_s);
    edIlkTarih->setAccessibleName(u"İlk tarih"_s);
    edSonTarih = new OptionalDateEdit(body());
    edSonTarih->setObjectName(u"edSonTarih"_s);
    edSonTarih->setAccessibleName(u"Son tarih"_s);
    edTutar1 = new MoneyEdit(MoneyEdit::Kind::Para, body());
    edTutar1->setObjectName(u"edTutar1"_s);
    edTutar1->setPlaceholderText(u"tam tutar ya da en az"_s);
    edTutar1->setAccessibleName(u"Tutar ya da en az tutar"_s);
    edTutar2 = new MoneyEdit(MoneyEdit::Kind::Para, body());
    edTutar2->setObjectName(u"edTutar2"_s);
    edTutar2->setPlaceholderText(u"en çok (boş: tam tutar)"_s);
    edTutar2->setAccessibleName(u"En çok tutar"_s);
    edAciklama = new QLineEdit(body());
    edAciklama->setObjectName(u"edAciklama"_s);
    edAciklama->setPlaceholderText(u"açıklamanın içinde geçen metin"_s);
    cbIslemTuru = new QComboBox(body());
    cbIslemTuru->setObjectName(u"cbIslemTuru"_s);
    // "Tümü" carries 0 as its data, and every later item carries its operation code. kodAt reads
    // this data back into the search conditions.
    cbIslemTuru->addItem(u"Tümü"_s, 0);
    for (const IslemTanimi &t : kIslemTanimlari)
        cbIslemTuru->addItem(modulAdi(t.modul) + u": "_s + t.adi(), t.kod);

    auto *lblTarih = new QLabel(u"&Tarih Aralığı :"_s, body());
    lblTarih->setBuddy(edIlkTarih);
    auto *lblTutar = new QLabel(u"T&utar :"_s, body());
    lblTutar->setBuddy(edTutar1);
    auto *lblAck = new QLabel(u"Açıkla&ma :"_s, body());
    lblAck->setBuddy(edAciklama);
    auto *lblTur = new QLabel(u"İşlem Tü&rü :"_s, body());
    lblTur->setBuddy(cbIslemTuru);
    auto *lblIle1 = new QLabel(u"ile"_s, body());
    lblIle1->setBuddy(edSonTarih);
    auto *lblIle2 = new QLabel(u"ile"_s, body());
    lblIle2->setBuddy(edTutar2);

    auto *form = new QGridLayout;
    form->addWidget(lblTarih, 0, 0);
    form->addWidget(edIlkTarih, 0, 1);
    form->addWidget(lblIle1, 0, 2);
    form->addWidget(edSonTarih, 0, 3);
    form->addWidget(lblTutar, 1, 0);
    form->addWidget(edTutar1, 1, 1);
    form->addWidget(lblIle2, 1, 2);
    form->addWidget(edTutar2, 1, 3);
    form->addWidget(lblAck, 2, 0);
    form->addWidget(edAciklama, 2, 1, 1, 3);
    form->addWidget(lblTur, 3, 0);
    form->addWidget(cbIslemTuru, 3, 1, 1, 3);
    form->setColumnStretch(4, 1);

    grid = new QTableView(body());
    grid->setObjectName(u"grid"_s);
    grid->setAccessibleName(u"Bulunan işlemler"_s);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    m_model = new ResultSetModel(this);
    m_model->setColumns({{u"TARIH"_s, u"TARİH"_s},
                         {u"TURU"_s, u"İŞLEM TÜRÜ"_s},
                         {u"KOD"_s, u"HESAP KODU"_s},
                         {u"ADI"_s, u"HESAP ADI"_s},
                         {u"TUTAR"_s, u"TUTAR"_s},
                         {u"PB"_s, u"PB"_s},
                         {u"ACK"_s, u"AÇIKLAMA"_s}});
    // The model views the search object's result set itself. It is set again after each search so
    // the view picks up the new rows.
    m_model->setResultSet(&m_arama.sonuc());
    grid->setModel(m_model);
    grid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics fm(grid->font());
    const int pad = 16;
    // Widths are measured from sample texts in the grid's font plus padding, so they follow the
    // font. The description column has no fixed width and takes the rest through the stretched
    // last section.
    grid->setColumnWidth(0, fm.horizontalAdvance(u"00.00.0000 00:00:00"_s) + pad);
    grid->setColumnWidth(1, fm.horizontalAdvance(u"Kasa Tahsilat"_s) + pad);
    grid->setColumnWidth(2, fm.horizontalAdvance(u"HESAP KODU"_s) + 2 * pad);
    grid->setColumnWidth(3, 200);
    grid->setColumnWidth(4, fm.horizontalAdvance(u"-9.999.999,99"_s) + pad);
    grid->setColumnWidth(5, fm.horizontalAdvance(u"ALT"_s) + 2 * pad);
    // The filter is parented to the grid, so it is freed with the grid.
    grid->installEventFilter(new GridKeys(this, grid));
    lblSonuc = new QLabel(body());
    lblSonuc->setObjectName(u"lblSonuc"_s);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addWidget(grid, 1);
    layout->addWidget(lblSonuc);

    auto *acAra = new QAction(this);
    acAra->setShortcut(Qt::Key_F5);
    connect(acAra, &QAction::triggered, this, &TfIslemAra::btAraClick);
    AdoptActions({acAra});

    connect(btAra, &QPushButton::clicked, this, &TfIslemAra::btAraClick);
    connect(btIncele, &QPushButton::clicked, this, &TfIslemAra::btInceleClick);
    connect(btDegistir, &QPushButton::clicked, this, &TfIslemAra::btDegistirClick);
    connect(grid, &QTableView::doubleClicked, this, &TfIslemAra::btInceleClick);
    new EnterAsTab(this);
}

// The operation code stored on the combo item at that index; 0 for "Tümü".
int TfIslemAra::kodAt(int index) const
{
    return cbIslemTuru->itemData(index).toInt();
}

// Builds the search conditions from the form. An empty date or amount edit leaves its bound unset,
// and the description is trimmed. For example, 150,00 in the first amount with the second empty
// gives 150,00 as both bounds, an exact match. A second amount alone stays only an upper bound.
IslemAramaKosullari TfIslemAra::kosullar() const
{
    IslemAramaKosullari k;
    k.ilkTarih = edIlkTarih->value();
    k.sonTarih = edSonTarih->value();
    k.enAzTutar = edTutar1->value();
    k.enCokTutar = edTutar2->value();
    // One amount alone is the amount sought.
    if (k.enAzTutar && !k.enCokTutar)
        k.enCokTutar = k.enAzTutar;
    k.aciklama = edAciklama->text().trimmed();
    k.ikod = kodAt(cbIslemTuru->currentIndex());
    return k;
}

bool TfIslemAra::btAraClick()
{
    // Both amount edits must accept their typed text first. If either refuses, no search runs and
    // false is returned.
    if (!edTutar1->commitInput() || !edTutar2->commitInput())
        return false;
    const IslemAramaKosullari k = kosullar();
    const QString neden = TOdmIslemArama::gecersiz(k);
    if (!neden.isEmpty()) {
        ShowError(neden);
        (k.ilkTarih && k.sonTarih && *k.ilkTarih > *k.sonTarih ? static_cast<QWidget *>(edIlkTarih)
                                                               : static_cast<QWidget *>(edTutar1))
            ->setFocus();
        return false;
    }
    // The selected row's ID and module are read before the search replaces the rows. Both must
    // match later, so an equal ID from another module is not taken for it.
    const int before = selectedRow();
    const qint64 keepId = before >= 0 ? sonuc().integer(before, TOdmIslemArama::fID) : -1;
    const int keepModul = before >= 0 ? int(sonuc().integer(before, TOdmIslemArama::fMODUL)) : -1;
    const bool ok = guarded([&] { m_arama.Ara(k); });
    m_model->setResultSet(&m_arama.sonuc());
    // Set even when the search failed, so a voucher's callback will still repeat the search.
    m_searched = true;
    const int n = sonuc().rowCount();
    // On failure the result label is cleared, and the grid shows whatever rows the search object
    // now holds.
    if (!ok)
        lblSonuc->setText(QString());
    else if (m_arama.eksik())
        lblSonuc->setText(
            u"Koşullara uyan işlem çok: en yeni %1 işlem gösteriliyor; aramayı daraltınız."_s.arg(n));
    else
        lblSonuc->setText(n == 0 ? u"Koşullara uyan işlem bulunamadı."_s : u"%1 işlem bulundu."_s.arg(n));
    // The operation that was chosen stays chosen after a new search that still finds it.
    int select = n > 0 ? 0 : -1;
    // For example, if ID 42 of the Kasa module was selected and now sits at row 2, row 2 is
    // selected. If it is gone, row 0 is selected, and with no rows nothing is.
    for (int r = 0; r < n && keepId >= 0; ++r) {
        if (sonuc().integer(r, TOdmIslemArama::fID) == keepId &&
            sonuc().integer(r, TOdmIslemArama::fMODUL) == keepModul) {
            select = r;
            break;
        }
    }
    if (select >= 0)
        grid->selectRow(select);
    return ok;
}

// The first selected row if there is one, otherwise the current index's row, otherwise -1.
int TfIslemAra::selectedRow() const
{
    const QModelIndexList rows =
        grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    if (!rows.isEmpty())
        return rows.first().row();
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TfIslemAra::open(ScreenMode mode)
{
    const int row = selectedRow();
    // The row is also checked against the row count before it is used to read the result.
    if (row < 0 || row >= sonuc().rowCount())
        return ShowError(u"Önce listeden bir işlem seçiniz."_s);
    const int code = int(sonuc().integer(row, TOdmIslemArama::fIKOD));
    const qint64 id = sonuc().integer(row, TOdmIslemArama::fID);
    // The QPointer lets the callback do nothing if this screen is destroyed before the voucher
    // reports back.
    QPointer<TfIslemAra> self(this);
    // A changed or deleted operation shows as it now is: the same search runs again.
    const NotifyCallback again = [self](QObject *) {
        if (self && self->m_searched)
            self->btAraClick();
    };
    // The voucher shown is chosen by the row's operation code and opened on its ID in the given
    // mode.
    return showVoucher(code, id, mode, again);
}

// The same slot serves the "İncele" button, the double-click and Enter on the list.
bool TfIslemAra::btInceleClick()
{
    return open(ScreenMode::View);
}

// Opens the selected operation in change mode. After a change, the callback repeats the search.
bool TfIslemAra::btDegistirClick()
{
    return open(ScreenMode::Change);
}

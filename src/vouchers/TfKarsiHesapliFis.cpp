/*
 * Builds the counter-account widgets and the conversion panel shared by the counter-account
 * vouchers, and runs their load, check and record steps. A change of type reloads the code list. A
 * change of code lets the subclass set the currencies, proposes rates and hands the amount to the
 * panel; the panel converts it and, through panelChanged, copies its result and automatic
 * description back. doLoad either starts a new operation from a card or fills the screen from the
 * stored record, then wires the panel's callback and tab order last.
 */
#include "vouchers/TfKarsiHesapliFis.h"

#include "codes/IslemKodlari.h"
#include "convert/KayitliCevrim.h"
#include "data/Messages.h"
#include "ledger/TOdmIslem.h"
#include "posting/IslemlerCRUD.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
#include "shell/MoneyEdit.h"
#include "vouchers/KurOnerisi.h"
#include "vouchers/TfC2C2C.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

TfKarsiHesapliFis::TfKarsiHesapliFis(QWidget *parent) : TfFis(parent)
{
    edKht = new QComboBox(body());
    edKht->setObjectName(u"edKht"_s);
    lbKhk = new QLabel(body());
    lbKhk->setObjectName(u"lbKhk"_s);
    lbKhk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Not editable, so the chosen code comes only from the list loadKhk fills or from one
    // selectCode added.
    edKhk = new QComboBox(body()); // codes only: no free typing
    edKhk->setObjectName(u"edKhk"_s);
    edKhk->setEditable(false);
    lbKhk->setBuddy(edKhk);
    edKhk->setAccessibleName(u"Karşı Hesap Kodu"_s);
    edKhAdi = new QLineEdit(body());
    edKhAdi->setObjectName(u"edKhAdi"_s);
    edKhAdi->setReadOnly(true);
    edKhAdi->setAccessibleName(u"Karşı Hesap Adı"_s);
    lbCCC = new QLabel(u"Hesaba İşlenecek Tutar:"_s, body());
    lbCCC->setObjectName(u"lbCCC"_s);
    lbCCC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edSonuc = new MoneyEdit(MoneyEdit::Kind::ParaRO, body());
    edSonuc->setObjectName(u"edSonuc"_s);
    lbCCC->setBuddy(edSonuc);
    edSonuc->setAccessibleName(u"Hesaba İşlenecek Tutar"_s);
    lbFromPB = new QLabel(body());
    lbFromPB->setObjectName(u"lbFromPB"_s);
    lbToPB = new QLabel(body());
    lbToPB->setObjectName(u"lbToPB"_s);
    fC2C2C1 = new TfC2C2C(body());
    fC2C2C1->setObjectName(u"fC2C2C1"_s);
    // Rates and a hand-typed result are amounts without a direction, as the amount is.
    for (MoneyEdit *e : {fC2C2C1->edFromKur, fC2C2C1->edToKur, fC2C2C1->edSonuc})
        e->setNegativeAllowed(false);

    connect(edKht, &QComboBox::currentIndexChanged, this, &TfKarsiHesapliFis::onKhtChanged);
    connect(edKhk, &QComboBox::currentIndexChanged, this, &TfKarsiHesapliFis::onKhkChanged);
    // Only logs when the user picks an entry; the value handling is in onKhkChanged.
    connect(edKhk, &QComboBox::activated, this, [] { WriteLog(u"on validate"_s); });
    connect(edTutar, &MoneyEdit::valueChanged, this, &TfKarsiHesapliFis::onTutarChanged);
    // A date change re-proposes rates through guarded; proposeRates decides whether anything
    // happens.
    connect(edTarih, &QDateEdit::dateChanged, this, [this] { guarded([this] { proposeRates(); }); });
}

// m_followRates stays false until the end of doLoad, so code and date changes made while loading
// propose nothing; doLoad then calls this once itself.
void TfKarsiHesapliFis::proposeRates()
{
    // A saved operation keeps the rates it was saved with.
    if (m_followRates && FId <= 0 && FOp == ScreenMode::Add)
        ::proposeRates(fC2C2C1, FIkod, edTarih->date());
}

void TfKarsiHesapliFis::afterSave()
{
    // Runs only after the record has been written and posted; the panel's rates are offered under
    // the operation code and date just saved.
    guarded([this] { offerTypedRates(fC2C2C1, FIkod, edTarih->date()); });
}

TfKarsiHesapliFis::~TfKarsiHesapliFis() = default;

int TfKarsiHesapliFis::khtValue() const
{
    // Gives -1 when nothing is selected, else the item's data rather than its index; an item added
    // by selectKht(7) gives 7 wherever it sits in the list.
    return edKht->currentIndex() < 0 ? -1 : edKht->currentData().toInt();
}

void TfKarsiHesapliFis::selectKht(int kht)
{
    // Looked up by item data, not text; when the type is absent, an item is appended with a
    // readable name or the bare number, so a stored type still shows.
    int index = edKht->findData(kht);
    if (index < 0) {
        QString text;
        switch (kht) {
        case KarsiHesapTuru::Kasa:
            text = u"Nakit / Kredi Kartı"_s;
            break;
        case KarsiHesapTuru::Banka:
            text = u"Banka Hesabı"_s;
            break;
        case KarsiHesapTuru::Virman:
            text = u"Virman"_s;
            break;
        default:
            text = QString::number(kht);
        }
        edKht->addItem(text, kht);
        index = edKht->count() - 1;
    }
    edKht->setCurrentIndex(index);
}

void TfKarsiHesapliFis::onKhtChanged()
{
    // loadKhk selects the first code of the new list, which in turn reaches onKhkChanged through
    // the code list's index signal.
    guarded([this] { loadKhk(khkSelector(khtValue()), edKhk, lbKhk); });
}

void TfKarsiHesapliFis::onKhkChanged()
{
    guarded([this] {
        WriteLog(u"kaskod on edit value changed"_s);
        // Order matters: counterChanged sets the currencies before rates are proposed and the
        // amount is converted with them.
        counterChanged();
        proposeRates();
        calcHGT(edTutar);
    });
}

void TfKarsiHesapliFis::onTutarChanged()
{
    WriteLog(u"tutar on change"_s);
    calcHGT(edTutar);
}

void TfKarsiHesapliFis::calcHGT(MoneyEdit *ATutar)
{
    // The panel converts the amount and reports back through its callback, which is panelChanged
    // once doLoad has set it.
    fC2C2C1->calcBL(ATutar->money());
    WriteLog(u"calcHGT called"_s);
}

void TfKarsiHesapliFis::panelChanged()
{
    edSonuc->setMoney(fC2C2C1->Sonuc());
    // The panel's description becomes only the hint, so an empty description is saved as the
    // automatic one (ackOrHint).
    edAck->setPlaceholderText(fC2C2C1->getAck());
}

void TfKarsiHesapliFis::showConversion()
{
    // Compares the label texts: when both show the same currency, the panel, result, its caption
    // and the receiving code are all hidden.
    const bool differ = lbFromPB->text() != lbToPB->text();
    fC2C2C1->setVisible(differ);
    edSonuc->setVisible(differ);
    lbToPB->setVisible(differ);
    lbCCC->setVisible(differ);
}

void TfKarsiHesapliFis::placePanel(QLayout *left)
{
    // The row becomes body()'s layout; the left groups get 3 parts of the width and the panel 2,
    // with a stretch beneath it.
    auto *row = new QHBoxLayout(body());
    row->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(fC2C2C1);
    right->addStretch(1);
    row->addLayout(right, 2);
}

bool TfKarsiHesapliFis::doLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId,
                               const NotifyCallback &ACallBack)
{
    // Runs outside guarded, so FId, FIkod and FOp are set and the groups match the code before
    // anything is read.
    beginLoad(AIkod, Aid, AOpMode, ACallBack);
    prepareGroups();
    return guarded([&] {
        CardInfo own;
        bool cevrimOkundu = true;
        QString cevrimUyarisi;
        // FId <= 0 means a new operation for the card with id AKartId.
        if (FId <= 0) {
            setModeTitle();
            own = readCard(ownKind(), AKartId);
            if (!own.found)
                return ShowError(u"Hesap kartı bulunamadı."_s);
            {
                // Blocks the type's signal so that index 0 does not run onKhtChanged; the code
                // list is loaded explicitly on the next step.
                const QSignalBlocker quiet(edKht);
                edKht->setCurrentIndex(0);
            }
            loadKhk(khkSelector(khtValue()), edKhk, lbKhk);
            const QDateTime now = QDateTime::currentDateTime();
            setDateTime(now.date(), now.time());
            fC2C2C1->setYerelPBFromSettings();
        } else {
            setModeTitle();
            // Owned here and freed when the lambda returns, on each early error too.
            std::unique_ptr<TOdmIslem> islem(newIslemModel());
            if (!islem->GetById(FId))
                return ShowError(u"İşlem kaydı bulunamadı."_s);
            // Keeps the stored row so that saving can tell whether another desk changed it.
            rememberLoaded(*islem);
            const int kht = islem->KarsiHesapTuru();
            const QString kod = islem->Kodu();
            const QString khk = islem->KarsiHesapKodu();
            const Money tutar = islem->Tutar();
            const QString ack = islem->Ack();
            const QString meta = islem->Meta();
            const QDate date = islem->getDate();
            const QTime time = islem->getTime();

            // The stored values go in without their change handlers: loading neither reloads
            // the code list a second time nor recomputes the stored conversion.
            islem->AddEditor(edTutar);
            islem->AddEditor(edKhk);
            islem->AddEditor(edKht);
            // From here on, every exit must unlock the editors; the missing-card error below
            // unlocks before returning.
            islem->LockEditors();
            // The list is filled for the stored type first, so that selectCode can find the stored
            // code or add it.
            loadKhk(khkSelector(kht), edKhk, lbKhk);
            own = readCard(ownKind(), 0, kod);
            if (!own.found) {
                islem->UnLockEditors();
                return ShowError(u"Hesap kartı bulunamadı: "_s + kod);
            }
            selectKht(kht);
            selectCode(edKhk, khk);
            edTutar->setValue(tutar);
            LengthLimit::setText(edAck, ack);
            setDateTime(date, time);
            // Restores the panel from the stored meta JSON. When that cannot be read, the amount
            // is converted afresh after the currencies are set below, and any warning is shown at
            // the end.
            const KayitliCevrim cevrim = kayitliCevrimiYukle(fC2C2C1->logic(), meta);
            cevrimOkundu = cevrim.okundu;
            cevrimUyarisi = cevrim.uyari;
            edSonuc->setMoney(fC2C2C1->Sonuc());
            // A description equal to the automatic one keeps following the conversion.
            const QString automatic = fC2C2C1->getAck();
            // A stored description equal to the panel's text is cleared, so the hint shows it and
            // later conversions update it; a hand-typed one stays.
            if (ack == automatic)
                edAck->clear();
            edAck->setPlaceholderText(automatic);
            islem->UnLockEditors();
        }
        // Shared by both paths: the own card fills the header and decides the currencies, which
        // the panel needs before it can convert.
        edCarKod->setText(own.kod);
        edAdi->setText(own.adi);
        setCurrencies(own.pb);
        if (!cevrimOkundu) {
            // Nothing stored to show: the panel converts the stored amount afresh, now that both
            // currencies are known.
            calcHGT(edTutar);
            panelChanged();
        }
        // The callback and the panel's events are set only now, after all fields are filled.
        fC2C2C1->setCallBack([this](QObject *) { panelChanged(); });
        fC2C2C1->setEvents();
        // Tab and Enter go from the amount to the rate the conversion needs (a hidden or
        // disabled one is passed over), then on to the description.
        setTabOrder(edTutar, fC2C2C1->edFromKur);
        setTabOrder(fC2C2C1->edFromKur, fC2C2C1->edToKur);
        setTabOrder(fC2C2C1->edToKur, edAck);
        // Only a new operation follows rates; this is set before proposeRates so that this first
        // call can act.
        m_followRates = FId <= 0;
        proposeRates();
        finishLoad();
        // The warning from reading the stored conversion comes after the screen is complete;
        // loading still succeeds.
        if (!cevrimUyarisi.isEmpty())
            ShowError(cevrimUyarisi);
        return true;
    });
}

QString TfKarsiHesapliFis::sonucMessage() const
{
    return u"Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;
}

// The checks run in this order: code, zero amount, negative amount, negative result, zero result,
// counter card, then rate confirmation for a new operation.
bool TfKarsiHesapliFis::validate()
{
    if (edKhk->currentText().isEmpty()) {
        edKhk->setFocus(Qt::OtherFocusReason);
        return ShowError(u"Hesap Kodu boş olamaz."_s);
    }
    if (edTutar->money().isZero()) {
        edTutar->setFocus(Qt::OtherFocusReason);
        return ShowError(u"Tutar boş olamaz."_s);
    }
    if (refuseNegative(edTutar, u"Tutar"_s))
        return false;
    if (fC2C2C1->Sonuc().isNegative()) {
        edTutar->setFocus(Qt::OtherFocusReason);
        return ShowError(u"Hesaba İşlenecek Tutar eksi olamaz. "_s + MoneyEdit::negativeText());
    }
    if (fC2C2C1->Sonuc().isZero()) {
        edTutar->setFocus(Qt::OtherFocusReason);
        // ShowError's result is not returned here because focus moves on to a rate first.
        ShowError(sonucMessage());
        // The rate that is missing is where the user has to go.
        if (fC2C2C1->edFromKur->isEnabled())
            fC2C2C1->edFromKur->setFocus(Qt::OtherFocusReason);
        else
            fC2C2C1->edToKur->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // counterCardFound sets the kind when it reports a card as missing.
    CardKind missing = CardKind::Cari;
    if (!counterCardFound(&missing)) {
        edKhk->setFocus(Qt::OtherFocusReason);
        return ShowError(cardMissingMessage(missing));
    }
    // A proposed rate may be the book's last one from long ago: the user says it stands.
    if (m_followRates && FId <= 0 && !confirmProposedRates(fC2C2C1, FIkod, edTarih->date()))
        return false;
    return true;
}

TfFis::RecordValues TfKarsiHesapliFis::recordValues()
{
    // The description falls back to the panel's hint; meta is the panel's state as JSON, which
    // doLoad reads back through kayitliCevrimiYukle.
    RecordValues v;
    v.kht = khtValue();
    v.kod = edCarKod->text();
    v.ack = ackOrHint(edAck);
    v.khk = edKhk->currentText();
    v.meta = fC2C2C1->SaveToJSON();
    v.tutar = edTutar->money();
    return v;
}

PostingArgs TfKarsiHesapliFis::counterPostingArgs(qint64 AId, int edKhtValue) const
{
    // Adds the converted result to the shared arguments; the type is passed in because the cash
    // and bank vouchers post 0 for money in or out.
    PostingArgs a = postingArgs(AId);
    a.ASonuc = fC2C2C1->Sonuc();
    a.AAck = ackOrHint(edAck);
    a.edKhk = edKhk->currentText();
    a.edKht = edKhtValue;
    return a;
}

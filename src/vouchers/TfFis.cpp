#include "vouchers/TfFis.h"

#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmIslem.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/IslemlerCRUD.h"
#include "shell/Guard.h"
#include "shell/MoneyEdit.h"
#include "shell/TfWorkspace.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

TfFis::TfFis(QWidget *parent) : TaaKart(parent)
{
    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    connect(acSave, &QAction::triggered, this, &TfFis::acSaveExecute);
    AdoptActions({acSave});

    btSave = new QToolButton;
    btSave->setObjectName(u"btSave"_s);
    btSave->setDefaultAction(acSave);
    btSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btSave->setMinimumSize(96, 58);
    btSave->setFocusPolicy(Qt::NoFocus);
    addHeaderWidget(btSave, HeaderSide::Right);

    edCarKod = new QLineEdit(body());
    edCarKod->setObjectName(u"edCarKod"_s);
    edCarKod->setReadOnly(true);
    edAdi = new QLineEdit(body());
    edAdi->setObjectName(u"edAdi"_s);
    edAdi->setReadOnly(true);
    edTutar = new MoneyEdit(MoneyEdit::Kind::Para, body());
    edTutar->setObjectName(u"edTutar"_s);
    edAck = new QLineEdit(body());
    edAck->setObjectName(u"edAck"_s);
    edTarih = new QDateEdit(body());
    edTarih->setObjectName(u"edTarih"_s);
    edTarih->setCalendarPopup(true);
    edTarih->setDisplayFormat(u"dd.MM.yyyy"_s);
    edSaat = new QTimeEdit(body());
    edSaat->setObjectName(u"edSaat"_s);
    edSaat->setDisplayFormat(u"HH:mm:ss"_s);
}

TfFis::~TfFis() = default;

void TfFis::setSaveBtn(bool AEnable)
{
    m_saveShown = AEnable;
    acSave->setVisible(AEnable);
    acSave->setEnabled(AEnable);
    btSave->setVisible(AEnable);
    messages().processEvents();
}

QString TfFis::ackOrHint(const QLineEdit *field)
{
    return field->text().isEmpty() ? field->placeholderText() : field->text();
}

bool TfFis::loadKhk(int type, QComboBox *list, QLabel *label)
{
    WriteLog(u"Load KHK called"_s);
    const bool hadItems = list->count() > 0;
    QStringList codes;
    bool known = true;
    switch (type) {
    case KarsiHesapTuru::Kasa:
    case KarsiHesapTuru::KasaSecici:
        addItemsOnSpinner2Kasa(&codes);
        label->setText(u"Kasa Kodu :"_s);
        break;
    case KarsiHesapTuru::Banka:
    case KarsiHesapTuru::BankaSecici:
        addItemsOnSpinner2Banka(&codes);
        label->setText(u"Banka Kodu :"_s);
        break;
    case KarsiHesapTuru::Virman:
        addItemsOnSpinner2Cari(&codes);
        break;
    default:
        known = false;
    }
    {
        // The list announces one change only, for the code it ends on.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(codes);
        list->setCurrentIndex(-1);
    }
    if (!codes.isEmpty())
        list->setCurrentIndex(0);
    else if (hadItems && !list->signalsBlocked())
        emit list->currentIndexChanged(-1);
    if (!known)
        return ShowError(u"Karşı Hesap Kodları Okunamıyor"_s);
    return true;
}

TfFis::CardInfo TfFis::readCard(CardKind kind, qint64 id, const QString &kod)
{
    std::unique_ptr<TOdmKartlar> cards;
    switch (kind) {
    case CardKind::Cari:
        cards = std::make_unique<TOdmCariKartlar>();
        break;
    case CardKind::Kasa:
        cards = std::make_unique<TOdmKasaKartlar>();
        break;
    case CardKind::Banka:
        cards = std::make_unique<TOdmBankaKartlar>();
        break;
    }
    CardInfo info;
    info.found = id > 0 ? cards->GetById(id) : cards->GetByKod(kod);
    if (info.found) {
        info.kod = cards->Kodu();
        info.adi = cards->Adi();
        info.pb = cards->ParaBirimi();
    }
    return info;
}

QString TfFis::cardMissingMessage(CardKind kind)
{
    switch (kind) {
    case CardKind::Kasa:
        return u"Kasa kartı bulunamadı. Hesap kodunu konrtol edin."_s;
    case CardKind::Banka:
        return u"Banka kartı bulunamadı. Hesap kodunu konrtol edin."_s;
    case CardKind::Cari:
        break;
    }
    return u"Karşı Cari Hesap kartı bulunamadı. Hesap kodunu konrtol edin."_s;
}

void TfFis::selectCode(QComboBox *list, const QString &code)
{
    int index = list->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !code.isEmpty()) {
        list->addItem(code);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

void TfFis::beginLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack)
{
    FId = Aid;
    FIkod = AIkod;
    FOp = AOpMode;
    FCallBack = ACallBack;
    if (AOpMode == ScreenMode::View)
        setSaveBtn(false);
}

QString TfFis::titleWord(int ikod) const
{
    const IslemTanimi *t = islemTanimi(ikod);
    return t && t->fis == fisTuru() ? t->baslikKelimesi() : u"****"_s;
}

void TfFis::setModeTitle()
{
    const QString word = titleWord(FIkod);
    QString title;
    if (FId <= 0)
        title = word + u" Ekle"_s;
    else
        title = word + (m_saveShown ? u" Değiştir"_s : u" İncele"_s);
    hdrLbl->setText(title);
    setCaption(title);
}

void TfFis::setDateTime(const QDate &date, const QTime &time)
{
    edTarih->setDate(date);
    edSaat->setTime(QTime(time.hour(), time.minute(), time.second()));
}

void TfFis::finishLoad()
{
    edTutar->setFocus(Qt::OtherFocusReason);
    if (TfWorkspace *ws = TfWorkspace::instance(); ws && isDocked())
        ws->GetFormList();
}

QLabel *TfFis::captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy) {
        label->setBuddy(buddy);
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(text.endsWith(u" :"_s) ? text.chopped(2) : text);
    }
    return label;
}

void TfFis::addAckAndTime(QGridLayout *grid, int row, const QString &ackCaption, const QString &timeCaption)
{
    grid->addWidget(captionFor(ackCaption, edAck, edAck->parentWidget()), row, 0);
    grid->addWidget(edAck, row, 1, 1, 2);
    grid->addWidget(captionFor(timeCaption, edTarih, edTarih->parentWidget()), row + 1, 0);
    auto *when = new QHBoxLayout;
    when->addWidget(edTarih);
    when->addWidget(edSaat);
    when->addStretch(1);
    edSaat->setAccessibleName(u"İşlem Saati"_s);
    grid->addLayout(when, row + 1, 1, 1, 2);
}

void TfFis::saveLinks(qint64 AId)
{
    const IslemTanimi *t = islemTanimi(FIkod);
    if (t && t->fis == fisTuru())
        postOperation(postingArgsFor(AId));
}

PostingArgs TfFis::postingArgs(qint64 AId) const
{
    PostingArgs a;
    a.AId = AId;
    a.IKod = FIkod;
    a.zaman = K::TarihSaatSql(edTarih->date(), edSaat->time());
    a.ATutar = edTutar->money();
    a.ACarKod = edCarKod->text();
    a.ACarAd = edAdi->text();
    return a;
}

void TfFis::acSaveExecute()
{
    // View mode has no save; a hidden action may still be reached by its shortcut.
    if (!m_saveShown || !acSave->isEnabled())
        return;
    if (FOp != ScreenMode::Add && FOp != ScreenMode::Change)
        return;
    // F2 may come while an amount or rate is still being typed: text that is not a value must
    // stop the save, or the last value that could be read would be stored in its place.
    for (MoneyEdit *edit : findChildren<MoneyEdit *>()) {
        if (edit->isVisibleTo(this) && edit->isEnabled() && !edit->isReadOnly() && !edit->commitInput())
            return;
    }
    if (!guarded([this] { return validate(); }))
        return;

    const bool adding = FOp == ScreenMode::Add && m_writtenId <= 0;
    const qint64 target = FOp == ScreenMode::Add ? m_writtenId : FId;
    qint64 id = adding ? 0 : target;
    const bool saved = guarded([&] {
        const RecordValues v = recordValues();
        const QDate date = edTarih->date();
        const QTime time = edSaat->time();
        std::unique_ptr<TOdmIslem> islem(newIslemModel());
        return kaydetVeIsle(
            *islem, FIkod, v, date, time, adding ? 0 : target,
            [this](qint64 recordId) { saveLinks(recordId); }, &id);
    });
    if (!saved) {
        // The database took everything back; the phone keeps a record it already wrote, so the
        // next attempt changes that one rather than adding a second.
        if (adding && id > 0 && DM().DbType == Backend::Phone)
            m_writtenId = id;
        return;
    }
    FId = id;
    m_writtenId = 0;
    afterSave();
    if (FCallBack)
        FCallBack(acSave);
    close();
}

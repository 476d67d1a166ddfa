/*
 * Base of the vouchers: it builds the shared save action and fields, loads and remembers the
 * stored operation, and runs the save. A subclass's doLoad calls beginLoad, then rememberLoaded
 * for a stored operation, then finishLoad. The save action first checks the money fields and
 * validate; kaydetVeIsle then stores recordValues through the model from newIslemModel, and
 * saveLinks posts postingArgsFor. m_loadedRow and m_kayitli, set when a stored operation is
 * loaded, let a save detect another desk's change and let FormClose undo a half-finished save
 * recorded in m_durum.
 */
#include "vouchers/TfFis.h"

#include "codes/IslemKodlari.h"
#include "convert/MetaMetni.h"
#include "data/DM.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmIslem.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/IslemlerCRUD.h"
#include "posting/WriteUnit.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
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
    // The kind of operation says which way the money goes; the amount is never signed.
    edTutar->setNegativeAllowed(false);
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
    // m_saveShown, rather than the action's visibility, is what hasChanges, setModeTitle and
    // acSaveExecute read.
    m_saveShown = AEnable;
    acSave->setVisible(AEnable);
    acSave->setEnabled(AEnable);
    btSave->setVisible(AEnable);
    messages().processEvents();
}

QString TfFis::ackOrHint(const QLineEdit *field)
{
    // An empty description falls back to its placeholder: with placeholder "Tahsilat" and nothing
    // typed, the result is "Tahsilat".
    return field->text().isEmpty() ? field->placeholderText() : field->text();
}

bool TfFis::loadKhk(int type, QComboBox *list, QLabel *label)
{
    WriteLog(u"Load KHK called"_s);
    // Recorded before the clear: a list that was empty before and stays empty needs no signal.
    const bool hadItems = list->count() > 0;
    QStringList codes;
    bool known = true;
    switch (type) {
    case KarsiHesapTuru::Kasa:
    // The selector types fill the same lists and set the same captions as the plain types.
    case KarsiHesapTuru::KasaSecici:
        addItemsOnSpinner2Kasa(&codes);
        label->setText(u"Kasa Kodu :"_s);
        break;
    case KarsiHesapTuru::Banka:
    case KarsiHesapTuru::BankaSecici:
        addItemsOnSpinner2Banka(&codes);
        label->setText(u"Banka Kodu :"_s);
        break;
    // Virman lists current accounts and leaves the label's caption as it was.
    case KarsiHesapTuru::Virman:
        addItemsOnSpinner2Cari(&codes);
        break;
    default:
        // An unknown type still clears the list below before the error is shown.
        known = false;
    }
    {
        // The list announces one change only, for the code it ends on.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(codes);
        // The index is set to -1 while signals are blocked, so the setCurrentIndex(0) that follows
        // is always a real change and emits exactly once.
        list->setCurrentIndex(-1);
    }
    // Worked cases: three codes end at index 0 with one signal; no codes after a filled list emit
    // -1 once, so listeners can clear the name and currency; no codes after an empty list emit
    // nothing.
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
    // readCard(Kasa, 0, code) searches by code, and readCard(Cari, AKartId) searches by id. When
    // nothing is found, kod, adi and pb keep their defaults.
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
    // Kasa and Banka have their own texts; Cari falls through to the counter current-account text.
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
    // A code that is not in the list is appended so that a stored value still shows; an empty code
    // selects nothing (index -1).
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
    // Cleared so that a new operation opened after a loaded one is neither checked against the old
    // row nor rolled back to it.
    m_loadedRow.clear();
    m_kayitli.reset();
    // View mode hides save here, before setModeTitle and finishLoad read m_saveShown, so the title
    // ends in " İncele".
    if (AOpMode == ScreenMode::View)
        setSaveBtn(false);
    // A limit of 0 means none has been applied yet, so the ACK column's length from the model's
    // table is applied once per screen.
    if (LengthLimit::limitOf(edAck) == 0) {
        const std::unique_ptr<TOdmIslem> islem(newIslemModel());
        LengthLimit::apply(edAck, islem->tablo().table, u"ACK"_s, u"Açıklama"_s);
    }
}

void TfFis::rememberLoaded(TOdmIslem &islem)
{
    m_loadedRow = islem.rowFingerprint();
    m_kayitli = kayittakiIslem(islem);
}

bool TfFis::hasChanges() const
{
    // Only a screen that can save counts as changed, so a view-mode screen reports no changes.
    return m_saveShown && acSave->isEnabled() && TaaKart::hasChanges();
}

void TfFis::saveChanges()
{
    acSaveExecute();
}

bool TfFis::refuseNegative(MoneyEdit *field, const QString &what)
{
    // Returns true when the value is refused, so callers negate the result; zero and positive
    // amounts pass.
    if (!field->money().isNegative())
        return false;
    field->setFocus(Qt::OtherFocusReason);
    ShowError(what + u" eksi olamaz. "_s + MoneyEdit::negativeText());
    return true;
}

QString TfFis::titleWord(int ikod) const
{
    const IslemTanimi *t = islemTanimi(ikod);
    // The definition must belong to this voucher's type; a code of another voucher, or one with no
    // definition, puts "****" in the title.
    return t && t->fis == fisTuru() ? t->baslikKelimesi() : u"****"_s;
}

void TfFis::setModeTitle()
{
    const QString word = titleWord(FIkod);
    QString title;
    // Worked example: FId 0 gives "<word> Ekle"; a stored operation gives "<word> Değiştir" when
    // save is shown and "<word> İncele" when it is not.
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
    // Milliseconds are dropped, so the edit holds whole seconds that match the HH:mm:ss display.
    edSaat->setTime(QTime(time.hour(), time.minute(), time.second()));
}

void TfFis::finishLoad()
{
    // Opened to look at: the fields show the operation and take no edit. Otherwise what was
    // loaded is the state "< Geri" compares with.
    if (FOp == ScreenMode::View) {
        setFieldsReadOnly();
        // Tool buttons inside the body are disabled one by one, in addition to making the fields
        // read-only.
        for (QToolButton *b : body()->findChildren<QToolButton *>())
            b->setEnabled(false);
    } else {
        // This must run after every field is filled, or the loaded values would count as edits.
        markUnchanged();
    }
    edTutar->setFocus(Qt::OtherFocusReason);
    if (TfWorkspace *ws = TfWorkspace::instance(); ws && isDocked())
        ws->GetFormList();
}

QLabel *TfFis::captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With a buddy whose accessible name is empty, the name is filled from the caption without its
    // " :" suffix: "Tutar :" gives "Tutar".
    if (buddy) {
        label->setBuddy(buddy);
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(text.endsWith(u" :"_s) ? text.chopped(2) : text);
    }
    return label;
}

void TfFis::addAckAndTime(QGridLayout *grid, int row, const QString &ackCaption, const QString &timeCaption)
{
    // The captions are parented to the fields' current parents, so they live in the same group box
    // as the fields.
    grid->addWidget(captionFor(ackCaption, edAck, edAck->parentWidget()), row, 0);
    grid->addWidget(edAck, row, 1, 1, 2);
    grid->addWidget(captionFor(timeCaption, edTarih, edTarih->parentWidget()), row + 1, 0);
    auto *when = new QHBoxLayout;
    when->addWidget(edTarih);
    when->addWidget(edSaat);
    when->addStretch(1);
    // The time edit has no caption of its own, so it is given its own accessible name here.
    edSaat->setAccessibleName(u"İşlem Saati"_s);
    grid->addLayout(when, row + 1, 1, 1, 2);
}

void TfFis::saveLinks(qint64 AId)
{
    const IslemTanimi *t = islemTanimi(FIkod);
    // Only an operation code that belongs to this voucher is posted; any other code gets no
    // posting here.
    if (!t || t->fis != fisTuru())
        return;
    PostingArgs a = postingArgsFor(AId);
    // The cards the posting touches are recorded in m_durum, which FormClose passes on to undo a
    // half-finished save.
    a.dokunulan = &m_durum.kartlar;
    postOperation(a);
}

void TfFis::FormClose()
{
    // There is nothing to undo unless a save was left half done.
    if (!m_durum.yarim)
        return;
    if (FOp == ScreenMode::Change && FId > 0) {
        // The operation existed before this change: it goes back to what it was, not away.
        if (m_kayitli) {
            guarded([this] {
                KayitliIslem eski = *m_kayitli;
                eski.posting.ACarAd = edAdi->text();
                yarimDegisikligiGeriAl(FIkod, FId, eski, m_durum);
            });
        }
        return;
    }
    // A new operation that was half written is removed.
    guarded([this] { yarimKaydiKaldir(FIkod, m_durum); });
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
    // Any mode other than add or change never saves.
    if (FOp != ScreenMode::Add && FOp != ScreenMode::Change)
        return;
    // F2 may come while an amount or rate is still being typed: text that is not a value must
    // stop the save, or the last value that could be read would be stored in its place.
    for (MoneyEdit *edit : findChildren<MoneyEdit *>()) {
        // Only fields the user can type in are checked; hidden, disabled and read-only fields keep
        // their value.
        if (edit->isVisibleTo(this) && edit->isEnabled() && !edit->isReadOnly() && !edit->commitInput())
            return;
    }
    if (!guarded([this] { return validate(); }))
        return;

    // A change names its record; a new operation's record that an earlier failed attempt on the
    // phone wrote is in m_durum.
    const qint64 target = FOp == ScreenMode::Add ? 0 : FId;
    qint64 id = target;
    std::optional<RecordChanged> changed;
    const bool saved = guarded([&] {
        const RecordValues v = recordValues();
        const QDate date = edTarih->date();
        const QTime time = edSaat->time();
        std::unique_ptr<TOdmIslem> islem(newIslemModel());
        // Another desk may have changed or deleted the operation since it was opened here: compared
        // inside the unit that rewrites it, so nothing slips in between. After a broken attempt of
        // this voucher on the phone the record may hold that attempt's own values: not compared then.
        const bool check = FOp == ScreenMode::Change && !m_loadedRow.isEmpty() && !m_durum.yarim;
        // A change keeps the operation's save token: the one the stored record was loaded with.
        if (m_durum.jeton.isEmpty() && FOp == ScreenMode::Change && m_kayitli)
            m_durum.jeton = metaMetniOku(m_kayitli->alanlar.meta).jeton;
        try {
            return kaydetVeIsle(
                *islem, FIkod, v, date, time, target, [this](qint64 recordId) { saveLinks(recordId); }, &id,
                &m_durum,
                [&] {
                    if (check) {
                        std::unique_ptr<TOdmIslem> stored(newIslemModel());
                        // requireUnchanged throws RecordChanged when the stored row differs from
                        // m_loadedRow; it is caught below, so the guarded save returns false and
                        // the user is offered a reload.
                        stored->requireUnchanged(target, m_loadedRow);
                    }
                });
        } catch (const RecordChanged &e) {
            changed = e;
            return false;
        }
    });
    // A changed record takes precedence over the failed save: the user is offered the stored
    // version.
    if (changed) {
        offerReload(*changed);
        return;
    }
    if (!saved)
        return;
    FId = id;
    // The half-saved state is reset only after a full save, so a failed attempt's state stays for
    // the next try or for FormClose.
    m_durum = KayitDurumu();
    afterSave();
    if (FCallBack)
        FCallBack(acSave);
    close();
}

void TfFis::offerReload(const RecordChanged &changed)
{
    // A deleted record has nothing to reload, so only the message is shown.
    if (changed.deleted()) {
        ShowError(changed.message());
        return;
    }
    if (AskYesNo(changed.message() +
                 u"\r\nKayıttaki son hâli yüklensin mi? (Hayır: yazdıklarınız ekranda kalır; yeniden "
                 "kaydederseniz diğer bilgisayardaki değişikliğin üzerine yazılır.)"_s)) {
        // AKartId is 0 because a stored operation is reloaded by its FId.
        doLoad(FIkod, FId, FOp, 0, FCallBack);
        return;
    }
    // The user has seen it: the next save writes over the stored operation knowingly.
    guarded([this] {
        std::unique_ptr<TOdmIslem> islem(newIslemModel());
        // The row is remembered again only if the record can still be read; otherwise the earlier
        // fingerprint stays.
        if (islem->GetById(FId))
            rememberLoaded(*islem);
    });
}

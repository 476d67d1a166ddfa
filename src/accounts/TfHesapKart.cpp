#include "accounts/TfHesapKart.h"

#include "data/DbError.h"
#include "data/Messages.h"
#include "ledger/TOdmKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "posting/WriteUnit.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
#include "shell/MoneyEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// What every posting moves on a card: not a change of the card itself.
const QStringList kPostingColumns{u"BAKIYE"_s};
} // namespace

TfHesapKart::TfHesapKart(const Tanim &def, QWidget *parent) : TaaKart(parent), m_def(def)
{
    setCaption(def.caption);
    hdrLbl->setText(def.caption);

    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    // A hidden "Kaydet" is also a disabled one, so F2 does nothing in view mode.
    connect(acSave, &QAction::triggered, this, [this] {
        if (btSave->isEnabled())
            acSaveExecute();
    });
    AdoptActions({acSave});
    btSave = new QPushButton(u"Kaydet"_s);
    btSave->setObjectName(u"btSave"_s);
    btSave->setMinimumSize(100, 58);
    btSave->setToolTip(u"Kaydet (F2)"_s);
    connect(btSave, &QPushButton::clicked, acSave, &QAction::trigger);
    addHeaderWidget(btSave, HeaderSide::Left);

    auto *fields = new QWidget(body());
    m_form = new QFormLayout(fields);
    m_form->setContentsMargins(24, 24, 24, 24);
    m_form->setVerticalSpacing(12);

    pnlButtons = new QWidget(body());
    pnlButtons->setObjectName(u"pnlButtons"_s);
    auto *right = new QVBoxLayout(pnlButtons);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch(1);

    auto *layout = new QHBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(fields, 1, Qt::AlignTop);
    layout->addWidget(pnlButtons);
}

TfHesapKart::~TfHesapKart() = default;

void TfHesapKart::addRow(const QString &caption, QWidget *field, const QString &objectName)
{
    field->setObjectName(objectName);
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    m_form->addRow(label, field);
}

void TfHesapKart::addKodAdi()
{
    edKod = new QLineEdit;
    addRow(m_def.kodCaption, edKod, u"edKod"_s);
    edAdi = new QLineEdit;
    addRow(m_def.adiCaption, edAdi, u"edAdi"_s);
    const KartTablosu table = newModel()->tablo();
    limit(edKod, table.codeColumn, m_def.kodCaption);
    limit(edAdi, u"ADI"_s, m_def.adiCaption);
}

void TfHesapKart::limit(QLineEdit *field, const QString &column, const QString &caption)
{
    QString name = caption;
    name.remove(u':');
    LengthLimit::apply(field, newModel()->tablo().table, column, name.trimmed());
}

void TfHesapKart::addPB()
{
    // Only a defined currency: a typed code that no currency row has would make a card whose
    // amounts nothing can convert.
    edPB = new QComboBox;
    edPB->setEditable(false);
    addRow(u"Para Birimi :"_s, edPB, u"edPB"_s);
}

void TfHesapKart::addBakiye()
{
    edBakiye = new MoneyEdit(MoneyEdit::Kind::ParaRO);
    edBakiye->setReadOnly(true);
    edBakiye->setEnabled(false);
    edBakiye->setFocusPolicy(Qt::NoFocus);
    addRow(u"Bakiye :"_s, edBakiye, u"edBakiye"_s);
}

QPushButton *TfHesapKart::addRightButton(const QString &caption, const std::function<void()> &run)
{
    auto *b = new QPushButton(caption, pnlButtons);
    b->setMinimumSize(150, 56);
    if (run)
        connect(b, &QPushButton::clicked, this, [run] { guarded(run); });
    else
        b->setEnabled(false);
    auto *l = static_cast<QVBoxLayout *>(pnlButtons->layout());
    l->insertWidget(l->count() - 1, b);
    rightButtons << b;
    return b;
}

void TfHesapKart::setSaveBtn(bool AEnable)
{
    btSave->setVisible(AEnable);
    btSave->setEnabled(AEnable);
    pnlButtons->setVisible(!AEnable);
    messages().processEvents();
}

QString TfHesapKart::uiKod() const
{
    return edKod->text();
}

void TfHesapKart::doLoad(qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack)
{
    FId = Aid;
    FopMode = AOpMode;
    FCallBack = ACallBack;
    FCallBackReq = false;
    if (m_def.saveBtnEveryLoad)
        setSaveBtn(AOpMode != ScreenMode::View);
    else if (AOpMode == ScreenMode::View)
        setSaveBtn(false);

    m_loadedRow.clear();
    guarded([this] {
        QStringList codes;
        const QString local = addItemsOnSpinner2ParaBirim(&codes);
        m_currencies = codes;
        // Filled anew on every load, so a reload never lists a code twice.
        edPB->clear();
        edPB->addItems(codes);

        if (FId <= 0) {
            setCaption(m_def.titleAdd);
            hdrLbl->setText(m_def.titleAdd);
            selectCurrency(local);
            edKod->setEnabled(true);
            edPB->setEnabled(true);
            newCardDefaults();
            edKod->setFocus();
            return;
        }
        const QString title = btSave->isHidden() ? m_def.titleView : m_def.titleChange;
        setCaption(title);
        hdrLbl->setText(title);
        std::unique_ptr<TOdmKartlar> model = newModel();
        model->GetById(FId);
        m_loadedRow = model->rowFingerprint(kPostingColumns);
        LengthLimit::setText(edKod, model->Kodu());
        LengthLimit::setText(edAdi, model->Adi());
        fillOwnFields(*model);
        selectCurrency(model->ParaBirimi());
        edBakiye->setMoney(model->Bakiye());
        // Movements name the account by code and carry amounts in its currency: neither may
        // change once there are any, nor while their number is not known.
        edKod->setEnabled(false);
        edPB->setEnabled(false);
        int count = 0;
        try {
            count = model->GetHrkCount();
        } catch (const DbError &e) {
            edAdi->setFocus();
            throw DbError(u"Hesabın hareketleri sayılamadı; hesap kodu ve para birimi değiştirilemez.\r\n"_s +
                          e.message());
        }
        const bool used = count > 0;
        edKod->setEnabled(!used);
        edPB->setEnabled(!used);
        if (used)
            edAdi->setFocus();
        else
            edKod->setFocus();
    });
    // A card opened to look at shows its fields read-only; otherwise what was loaded is the
    // state that "< Geri" compares with.
    if (AOpMode == ScreenMode::View)
        setFieldsReadOnly();
    else
        markUnchanged();
}

void TfHesapKart::selectCurrency(const QString &code)
{
    int index = edPB->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored code whose currency row is gone still shows as stored.
    if (index < 0 && !code.isEmpty()) {
        edPB->addItem(code);
        index = edPB->count() - 1;
    }
    edPB->setCurrentIndex(index);
}

bool TfHesapKart::hasChanges() const
{
    return btSave->isEnabled() && TaaKart::hasChanges();
}

void TfHesapKart::saveChanges()
{
    acSaveExecute();
}

void TfHesapKart::acSaveExecute()
{
    bool saved = false;
    std::optional<RecordChanged> changed;
    guarded([&] {
        if (FId > 0 && m_loadedRow.isEmpty()) {
            // Empty fields of a card that could not be read would be written over the stored card.
            ShowError(u"Kart okunamadı; değişiklikler kaydedilmedi. Kartı kapatıp yeniden açın."_s);
            return;
        }
        std::unique_ptr<TOdmKartlar> model = newModel();
        const QString kod = uiKod();
        if (kod.isEmpty()) {
            edKod->setFocus();
            ShowError(u"Hesap Kodu boş olamaz."_s);
            return;
        }
        if (!validateOwnFields())
            return;
        if (edPB->isEnabled() && !m_currencies.contains(edPB->currentText())) {
            edPB->setFocus();
            ShowError(u"Para birimi tanımlı değil: \"%1\". Listedeki para birimlerinden birini seçin."_s.arg(
                edPB->currentText()));
            return;
        }
        if (FId <= 0) {
            if (model->GetByKod(kod)) {
                ShowError(u"Bu kod daha önce kayıt yapılmış. Farklı bir kod ile kayıt yapın."_s);
                return;
            }
            // One unit: the currency, looked up again as the card is written, stays locked until
            // the card is in (another desk may be deleting it).
            qint64 newId = 0;
            saved = runUnit([&] { newId = insertCard(*model); }) && newId > 0;
        } else {
            if (model->GetByKod(kod) && model->Id() != FId) {
                ShowError(u"Bu kod başka bir hesap için kullanılmış. Farklı bir kod ile kayıt yapın."_s);
                return;
            }
            std::optional<std::pair<QString, QString>> tied;
            try {
                // Another desk may have changed the card since it was opened here: compared with
                // what was loaded inside the unit that writes, so nothing slips in between.
                saved = runUnit([&] {
                    std::unique_ptr<TOdmKartlar> stored = newModel();
                    stored->requireUnchanged(FId, m_loadedRow, kPostingColumns);
                    // Free when the card was opened, but an operation posted since (at another
                    // desk) names the account by its code in its currency.
                    if ((stored->Kodu() != kod || stored->ParaBirimi() != edPB->currentText()) &&
                        stored->GetHrkCount() > 0) {
                        tied.emplace(stored->Kodu(), stored->ParaBirimi());
                        throw StepFailed(u"Hesaba siz açtıktan sonra işlem yapılmış; hesap kodu ve para "
                                         "birimi değiştirilemez. Kaydedilmedi."_s);
                    }
                    requireStep(updateCard(*model), u"Kart değiştirilemedi; kaydedilmedi."_s);
                });
            } catch (const RecordChanged &e) {
                changed = e;
            }
            if (tied && !saved) {
                // What the movements name comes back and stays: the rest of the typed work can
                // be saved.
                LengthLimit::setText(edKod, tied->first);
                selectCurrency(tied->second);
                edKod->setEnabled(false);
                edPB->setEnabled(false);
                edAdi->setFocus();
            }
        }
    });
    if (changed) {
        offerReload(*changed);
        return;
    }
    if (saved) {
        FCallBackReq = true;
        close();
    }
}

void TfHesapKart::offerReload(const RecordChanged &changed)
{
    if (changed.deleted()) {
        ShowError(changed.message());
        return;
    }
    if (AskYesNo(changed.message() +
                 u"\r\nKayıttaki son hâli yüklensin mi? (Hayır: yazdıklarınız ekranda kalır; yeniden "
                 "kaydederseniz diğer bilgisayardaki değişikliğin üzerine yazılır.)"_s)) {
        doLoad(FId, FopMode, FCallBack);
        return;
    }
    // The user has seen it: the next save writes over the stored card knowingly.
    guarded([this] {
        std::unique_ptr<TOdmKartlar> model = newModel();
        if (model->GetById(FId))
            m_loadedRow = model->rowFingerprint(kPostingColumns);
    });
}

void TfHesapKart::KartCallBack(QObject *)
{
    WriteLog(m_def.logLine);
    if (hasChanges()) {
        // An operation started here changed the account, not what the user is typing: only
        // the balance and the locks it brings are read again.
        guarded([this] {
            std::unique_ptr<TOdmKartlar> model = newModel();
            if (!model->GetById(FId))
                return;
            edBakiye->setMoney(model->Bakiye());
            if (model->GetHrkCount() > 0) {
                // The operation names the stored code in the stored currency: a code or
                // currency typed over them cannot be saved any more.
                LengthLimit::setText(edKod, model->Kodu());
                selectCurrency(model->ParaBirimi());
                edKod->setEnabled(false);
                edPB->setEnabled(false);
            }
        });
    } else {
        doLoad(FId, FopMode, FCallBack);
    }
    FCallBackReq = true;
}

NotifyCallback TfHesapKart::callBack()
{
    return [self = QPointer<TfHesapKart>(this)](QObject *sender) {
        if (self)
            self->KartCallBack(sender);
    };
}

void TfHesapKart::FormClose()
{
    if (FCallBack && FCallBackReq)
        FCallBack(nullptr);
}

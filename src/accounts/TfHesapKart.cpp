#include "accounts/TfHesapKart.h"

#include "data/DbError.h"
#include "data/Messages.h"
#include "ledger/TOdmKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "shell/Guard.h"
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
}

void TfHesapKart::addPB()
{
    edPB = new QComboBox;
    edPB->setEditable(true);
    edPB->setInsertPolicy(QComboBox::NoInsert);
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

    guarded([this] {
        QStringList codes;
        const QString local = addItemsOnSpinner2ParaBirim(&codes);
        // Filled anew on every load, so a reload never lists a code twice.
        edPB->clear();
        edPB->addItems(codes);

        if (FId <= 0) {
            setCaption(m_def.titleAdd);
            hdrLbl->setText(m_def.titleAdd);
            edPB->setCurrentText(local);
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
        edKod->setText(model->Kodu());
        edAdi->setText(model->Adi());
        fillOwnFields(*model);
        edPB->setCurrentText(model->ParaBirimi());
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
}

void TfHesapKart::acSaveExecute()
{
    bool saved = false;
    guarded([&] {
        std::unique_ptr<TOdmKartlar> model = newModel();
        const QString kod = uiKod();
        if (kod.isEmpty()) {
            edKod->setFocus();
            ShowError(u"Hesap Kodu boş olamaz."_s);
            return;
        }
        if (!validateOwnFields())
            return;
        if (FId <= 0) {
            if (model->GetByKod(kod)) {
                ShowError(u"Bu kod daha önce kayıt yapılmış. Farklı bir kod ile kayıt yapın."_s);
                return;
            }
            saved = insertCard(*model) > 0;
        } else {
            if (model->GetByKod(kod) && model->Id() != FId) {
                ShowError(u"Bu kod başka bir hesap için kullanılmış. Farklı bir kod ile kayıt yapın."_s);
                return;
            }
            saved = updateCard(*model);
        }
    });
    if (saved) {
        FCallBackReq = true;
        close();
    }
}

void TfHesapKart::KartCallBack(QObject *)
{
    WriteLog(m_def.logLine);
    doLoad(FId, FopMode, FCallBack);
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

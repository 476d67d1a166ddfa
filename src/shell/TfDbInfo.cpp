/*
 * Lets the user change the owner definition row: name, e-mail, telephone, login password and
 * whether it is asked, with the local currency shown. doLoad() must follow construction: it stores
 * id, mode and callback, fills the currency list, reads the row into the fields and stores the
 * unchanged state, or closes the screen when the id is not positive or no row is found.
 * acSaveExecute(), reached by F2, the Kaydet button or Evet on leaving, checks the password
 * fields, writes the row, calls the callback and closes through the back button.
 */
#include "shell/TfDbInfo.h"

#include "data/DM.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmDbInfo.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "shell/FieldSnapshot.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
#include "shell/TfWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Shown when the password question is switched on while working on the demonstration server.
const QString kDemoWarning =
    u"Bu sunucu tanıtım amaçlı kullanılan bir sunucudur.\r\nHerkez bu sunucuda deneme yapabilir.\r\n"
    "Girişte Şifre kullanılması diğerler kullanıcıların çalışmasını engelleyeğinden\r\n"
    "Bu sunucu için şifre belirlemek İYİ BİR FİKİR değil !"_s;

} // namespace

TfDbInfo::TfDbInfo(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fDbInfo"_s);
    setCaption(u"Tanım Bilgileri"_s);
    hdrLbl->hide();

    btSave = new QPushButton(u"Kaydet"_s);
    btSave->setObjectName(u"btSave"_s);
    btSave->setFixedHeight(58);
    btSave->setMinimumWidth(100);
    btSave->setFocusPolicy(Qt::NoFocus);
    addHeaderWidget(btSave, HeaderSide::Left);
    // hdrLbl is hidden and takes no space, so this spacer fills the bar, keeping Kaydet beside "<
    // Geri" and the right slot at the far end.
    hdrPnl->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));

    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    connect(acSave, &QAction::triggered, this, &TfDbInfo::acSaveExecute);
    // The button only triggers the action, so disabling acSave stops both; acSaveExecute() checks
    // it as well for the Evet path.
    connect(btSave, &QPushButton::clicked, acSave, &QAction::trigger);
    AdoptActions({acSave});

    auto field = [this](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        w->setParent(body());
        return w;
    };
    // field() returns QWidget*, so each cast names the type created on the same line.
    edAdi = static_cast<QLineEdit *>(field(new QLineEdit, "edAdi"));
    edEposta = static_cast<QLineEdit *>(field(new QLineEdit, "edEposta"));
    edTelefon = static_cast<QLineEdit *>(field(new QLineEdit, "edTelefon"));
    edPB = static_cast<QComboBox *>(field(new QComboBox, "edPB"));
    // The local currency is only shown: the save below does not write it.
    edPB->setEnabled(false);
    edPassReq = static_cast<QCheckBox *>(field(new QCheckBox(u"Girişte Şifre Kullanılsın"_s), "edPassReq"));
    edPass1 = static_cast<QLineEdit *>(field(new QLineEdit, "edPass1"));
    edPass1->setEchoMode(QLineEdit::Password);
    edPass2 = static_cast<QLineEdit *>(field(new QLineEdit, "edPass2"));
    edPass2->setEchoMode(QLineEdit::Password);
    cxCheckBox2 = static_cast<QCheckBox *>(field(new QCheckBox(u"Şifreyi Göster"_s), "cxCheckBox2"));
    cxCheckBox2->setProperty(FieldSnapshot::kNotData, true);
    LengthLimit::apply(edAdi, u"dbinfo"_s, u"ADI"_s, u"Hesap Sahibi"_s);
    LengthLimit::apply(edEposta, u"dbinfo"_s, u"EPOSTA"_s, u"e-posta"_s);
    LengthLimit::apply(edTelefon, u"dbinfo"_s, u"TELEFON"_s, u"Telefon"_s);
    LengthLimit::apply(edPass1, u"dbinfo"_s, u"PASSWORD"_s, u"Giriş Şifresi"_s);
    // Both password fields take the same limit, since a save requires their texts to match.
    LengthLimit::apply(edPass2, u"dbinfo"_s, u"PASSWORD"_s, u"Giriş Şifresi"_s);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto addRow = [&](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(w);
        form->addRow(label, w);
    };
    addRow(u"Hesap Sahibi :"_s, edAdi);
    addRow(u"e-posta :"_s, edEposta);
    addRow(u"Telefon :"_s, edTelefon);
    addRow(u"Yerel Para Birimi :"_s, edPB);
    form->addRow(QString(), edPassReq);
    addRow(u"Giriş Şifresi :"_s, edPass1);
    addRow(u"Giriş Şifresi (Tekrar) :"_s, edPass2);
    form->addRow(QString(), cxCheckBox2);

    // Nothing sends a forgotten password anywhere; what does help is said here.
    auto *note = new QLabel(u"ÖNEMLİ NOT: Giriş şifresi hiçbir yere gönderilmez ve program unutulan "
                            "şifreyi geri veremez. Şifrenizi unutursanız, defter dosyasına (ya da "
                            "sunucunun yönetici haklarına) erişimi olan kişi girişteki şifre sorusunu "
                            "şu komutla kaldırabilir:\nveza-admin reset-password DEFTER"_s,
                            body());
    note->setObjectName(u"lblNot"_s);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->setWordWrap(true);
    note->setFixedWidth(260);

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(40, 30, 40, 30);
    grid->addLayout(form, 0, 0);
    grid->addWidget(note, 0, 1, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    // Both fields switch together, so what is typed in one can be compared by eye with the other.
    connect(cxCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        const auto mode = on ? QLineEdit::Normal : QLineEdit::Password;
        edPass1->setEchoMode(mode);
        edPass2->setEchoMode(mode);
    });
}

void TfDbInfo::setSaveBtn(bool on)
{
    btSave->setVisible(on);
    btSave->setEnabled(on);
    acSave->setEnabled(on);
    messages().processEvents();
}

void TfDbInfo::doLoad(qint64 Aid, ScreenMode AOpMode, NotifyCallback ACallBack)
{
    FId = Aid;
    FopMode = AOpMode;
    FCallBack = std::move(ACallBack);
    // Kaydet is shown and enabled only outside View; since hasChanges() needs acSave enabled, a
    // View screen never asks on leaving.
    setSaveBtn(AOpMode != ScreenMode::View);

    const bool loaded = guarded([&] {
        QStringList codes;
        // The list is filled before the id check, and the returned local code is selected after
        // the row is read.
        const QString local = addItemsOnSpinner2ParaBirim(&codes);
        edPB->clear();
        edPB->addItems(codes);
        // Returning false makes loaded false, which closes the screen below without storing an
        // unchanged state.
        if (FId <= 0) {
            ShowError(u"Bilgiler Hatalı"_s);
            return false;
        }
        setCaption(u"Tanım Bilgileri Değiştir"_s);
        TOdmDbInfo dbi;
        if (!dbi.GetById(FId)) {
            // No such row: there is nothing this screen could save to.
            ShowError(u"Bilgiler Hatalı"_s);
            return false;
        }
        dbi.First();
        LengthLimit::setText(edAdi, dbi.Adi());
        LengthLimit::setText(edEposta, dbi.Eposta());
        LengthLimit::setText(edTelefon, dbi.Telefon());
        edPassReq->setChecked(dbi.PassReq());
        LengthLimit::setText(edPass1, dbi.Password());
        LengthLimit::setText(edPass2, dbi.Password());
        // findText() gives -1 when the local code is not in the list, which leaves no currency
        // selected.
        edPB->setCurrentIndex(edPB->findText(local));
        edAdi->setFocus();
        return true;
    });
    if (TfWorkspace *ws = TfWorkspace::instance(); ws && isDocked())
        ws->GetFormList();
    if (!loaded) {
        close();
        return;
    }
    // Stored only after a successful load, so the values read are the baseline for hasChanges().
    markUnchanged();
}

bool TfDbInfo::hasChanges() const
{
    return acSave->isEnabled() && TaaKart::hasChanges();
}

void TfDbInfo::saveChanges()
{
    acSaveExecute();
}

void TfDbInfo::acSaveExecute()
{
    if (!acSave->isEnabled())
        return;
    // The demonstration server is shared by everyone trying the program: a password there
    // would lock the others out.
    // Known by how it was opened, not by its address: a real server may share it.
    if (edPassReq->isChecked() && DM().DbType == Backend::Firebird && DM().gDemoServer) {
        ShowError(kDemoWarning);
        // The box is cleared and the save goes on: the password checks below then pass and the row
        // is written with the question off.
        edPassReq->setChecked(false);
    }
    bool ok = true;
    if (edPassReq->isChecked() && edPass1->text().isEmpty()) {
        edPass1->setFocus();
        // The first failing check wins: its message is shown, focus goes to the first password
        // field, and the second check runs only while ok holds.
        ok = K::Error(u"Şifre boş olamaz. Şifresiz kullanım için \"Girişte şifre kullanılsın\" "
                      "işaretini kaldırın."_s);
    }
    if (ok && edPassReq->isChecked() && edPass1->text() != edPass2->text()) {
        edPass1->setFocus();
        ok = K::Error(u"Şifreler birbirinden farklı."_s);
    }
    if (!ok)
        return;

    const bool saved = guarded([&] {
        TOdmDbInfo dbi;
        // The first password field is written even when the question is off.
        return dbi.KayitDuzelt(FId, edAdi->text(), edEposta->text(), edTelefon->text(), edPass1->text(),
                               edPassReq->isChecked());
    });
    if (!saved)
        return;
    if (FCallBack)
        FCallBack(edAdi);
    markUnchanged(); // saved: "< Geri" has nothing to ask
    // The click goes through btCloseClick(); the unchanged state stored just above makes
    // confirmLeave() return true, so the screen closes without a question.
    btClose->click();
}

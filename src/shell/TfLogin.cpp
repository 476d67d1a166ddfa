/*
 * Shows a password dialog and checks the typed text against the password held by a TOdmDbInfo. The
 * constructor builds the widgets and wires the show-characters box and the OK button. showEvent
 * copies the name and password from FDbi each time the dialog appears. btOkClick compares against
 * that copy. Login is the entry point: it skips the dialog when no password is required, otherwise
 * runs it modally.
 */
#include "shell/TfLogin.h"

#include "data/Messages.h"
#include "ledger/TOdmDbInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfLogin::TfLogin(TOdmDbInfo *dbi, QWidget *parent) : QDialog(parent), FDbi(dbi)
{
    setObjectName(u"fLogin"_s);
    setWindowTitle(u"Şifre"_s);
    setFixedSize(359, 283);

    lblDbName = new QLabel(this);
    lblDbName->setObjectName(u"lblDbName"_s);
    lblDbName->setAlignment(Qt::AlignCenter);
    lblDbName->setWordWrap(true);
    QFont nf = lblDbName->font();
    nf.setPixelSize(18);
    nf.setBold(true);
    lblDbName->setFont(nf);

    auto *caption = new QLabel(u"Giriş Şifresi :"_s, this);
    edPass1 = new QLineEdit(this);
    edPass1->setObjectName(u"edPass1"_s);
    edPass1->setEchoMode(QLineEdit::Password);
    caption->setBuddy(edPass1);

    cbShow = new QCheckBox(u"Karaktereleri Göster"_s, this);
    cbShow->setObjectName(u"cbShow"_s);

    btOk = new QPushButton(u"Tamam"_s, this);
    btOk->setObjectName(u"btOk"_s);
    btOk->setDefault(true);
    btOk->setMinimumHeight(36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDbName, 1);
    layout->addWidget(caption);
    layout->addWidget(edPass1);
    layout->addWidget(cbShow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    layout->addLayout(buttons);

    connect(cbShow, &QCheckBox::toggled, this,
            [this](bool on) { edPass1->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(btOk, &QPushButton::clicked, this, &TfLogin::btOkClick);
}

void TfLogin::showEvent(QShowEvent *event)
{
    // The row is read on every show rather than in the constructor, so the dialog uses whatever
    // the row holds when it opens.
    if (FDbi) {
        lblDbName->setText(FDbi->Adi());
        m_password = FDbi->Password();
    }
    edPass1->setFocus();
    QDialog::showEvent(event);
}

void TfLogin::btOkClick()
{
    // Exact: letter case and every character count.
    if (edPass1->text() == m_password) {
        accept();
        return;
    }
    // A wrong entry leaves the dialog open with the text still in the field, so the user can
    // correct it and try again.
    ShowError(u"Şifre yanlış."_s);
}

bool TfLogin::Login(QWidget *owner, TOdmDbInfo &dbi)
{
    if (!dbi.PassReq())
        return true;
    // The dialog lives on the stack and only borrows `dbi`, which outlives exec().
    TfLogin dlg(&dbi, owner);
    dlg.setWindowModality(Qt::ApplicationModal);
    return dlg.exec() == QDialog::Accepted;
}

#include "accounts/TfSettingsMenu.h"

#include "shell/ActGen.h"
#include "shell/Guard.h"
#include "shell/MenuCommands.h"
#include "shell/TfWorkspace.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TfSettingsMenu::commandKey(const QString &buttonName)
{
    return QStringLiteral("TfSettingsMenu::") + buttonName;
}

TfSettingsMenu::TfSettingsMenu(QWidget *parent) : TaaKart(parent)
{
    setObjectName(QStringLiteral("fSettingsMenu"));
    setCaption(QStringLiteral("Ayarlar Menüsü"));
    hdrLbl->setText(QStringLiteral("Program Ayarları"));

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(200, 20, 200, 20);
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(56);
        layout->addWidget(b);
        return b;
    };
    btTanim = button(QStringLiteral("Tanım Bilgileri ve Şifre"), "btTanim");
    btYedek = button(QStringLiteral("Yedekle Geri Yükle"), "btYedek");
    btParaBirim = button(QStringLiteral("Para Birimleri"), "btParaBirim");
    layout->addStretch();

    MenuCommands::bind(btYedek, this, commandKey(btYedek->objectName()));
    MenuCommands::bind(btParaBirim, this, commandKey(btParaBirim->objectName()));
    connect(btTanim, &QPushButton::clicked, this, [] {
        TfWorkspace *ws = TfWorkspace::instance();
        guarded([ws] { ActGen::DbInfoEdit(ws ? ws->dbInfoCallBack() : NotifyCallback()); });
    });
}

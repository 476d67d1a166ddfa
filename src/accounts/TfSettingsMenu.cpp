/*
 * Builds the "Ayarlar Menüsü" card: three buttons in one column between wide side margins. The
 * backup and currency buttons are made by MenuCommands::button with this class's command key, and
 * the definition button is wired here to the owner-definition editor instead.
 */
#include "accounts/TfSettingsMenu.h"

#include "shell/ActGen.h"
#include "shell/Guard.h"
#include "shell/MenuCommands.h"
#include "shell/TfWorkspace.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The key is the class prefix followed by the button name, for example "btYedek" gives
// "TfSettingsMenu::btYedek".
QString TfSettingsMenu::commandKey(const QString &buttonName)
{
    return u"TfSettingsMenu::"_s + buttonName;
}

TfSettingsMenu::TfSettingsMenu(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fSettingsMenu"_s);
    setCaption(u"Ayarlar Menüsü"_s);
    hdrLbl->setText(u"Program Ayarları"_s);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(200, 20, 200, 20);
    // `bound` picks the key handed to MenuCommands::button: commandKey(QString()) when true, an
    // empty string when false, as for btTanim, whose click is connected below.
    auto button = [&](const QString &text, const char *name, bool bound) {
        QPushButton *b =
            MenuCommands::button(text, name, body(), this, bound ? commandKey(QString()) : QString());
        layout->addWidget(b);
        return b;
    };
    btTanim = button(u"Tanım Bilgileri ve Şifre"_s, "btTanim", false);
    btYedek = button(u"Yedekle Geri Yükle"_s, "btYedek", true);
    btParaBirim = button(u"Para Birimleri"_s, "btParaBirim", true);
    // The stretch takes the spare height, so the buttons stay at the top.
    layout->addStretch();

    // With no workspace instance the editor still opens, getting a default NotifyCallback, and
    // guarded wraps the call.
    connect(btTanim, &QPushButton::clicked, this, [] {
        TfWorkspace *ws = TfWorkspace::instance();
        guarded([ws] { ActGen::DbInfoEdit(ws ? ws->dbInfoCallBack() : NotifyCallback()); });
    });
}

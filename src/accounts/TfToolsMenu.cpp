/*
 * Builds the "Araçlar Menüsü" card: six buttons stacked between wide side margins. Each is made by
 * MenuCommands::button with this class's command key. No click handlers are connected here, so
 * what each button runs depends on what is registered for it.
 */
#include "accounts/TfToolsMenu.h"

#include "shell/MenuCommands.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// For example "btExcel" gives "TfToolsMenu::btExcel", the key named in the header.
QString TfToolsMenu::commandKey(const QString &buttonName)
{
    return u"TfToolsMenu::"_s + buttonName;
}

TfToolsMenu::TfToolsMenu(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fToolsMenu"_s);
    setCaption(u"Araçlar Menüsü"_s);
    hdrLbl->setText(u"Araçlar"_s);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(200, 20, 200, 20);
    auto button = [&](const QString &text, const char *name) {
        // Every button gets the same key, commandKey(QString()), which is the bare "TfToolsMenu::"
        // prefix.
        QPushButton *b = MenuCommands::button(text, name, body(), this, commandKey(QString()));
        layout->addWidget(b);
        return b;
    };
    btDovizKur = button(u"Online Döviz Kurları"_s, "btDovizKur");
    btExcel = button(u"Excel'den aktarım"_s, "btExcel");
    btSistemBilgi = button(u"Sistem Bilgisi"_s, "btSistemBilgi");
    btKurlar = button(u"Döviz Kurları"_s, "btKurlar");
    btIslemAra = button(u"İşlem Ara"_s, "btIslemAra");
    btKayitIzleme = button(u"Kayıt İzleme Yöneticisi"_s, "btKayitIzleme");
    // The stretch after the last button keeps the column at the top of the body.
    layout->addStretch();
}

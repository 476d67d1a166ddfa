#include "accounts/TfToolsMenu.h"

#include "shell/MenuCommands.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TfToolsMenu::commandKey(const QString &buttonName)
{
    return QStringLiteral("TfToolsMenu::") + buttonName;
}

TfToolsMenu::TfToolsMenu(QWidget *parent) : TaaKart(parent)
{
    setObjectName(QStringLiteral("fToolsMenu"));
    setCaption(QStringLiteral("Araçlar Menüsü"));
    hdrLbl->setText(QStringLiteral("Araçlar"));

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(200, 20, 200, 20);
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(56);
        MenuCommands::bind(b, this, commandKey(b->objectName()));
        layout->addWidget(b);
        return b;
    };
    btDovizKur = button(QStringLiteral("Online Döviz Kurları"), "btDovizKur");
    btExcel = button(QStringLiteral("Excel'den aktarım"), "btExcel");
    btSistemBilgi = button(QStringLiteral("Sistem Bilgisi"), "btSistemBilgi");
    layout->addStretch();
}

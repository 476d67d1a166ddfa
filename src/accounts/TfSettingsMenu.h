#pragma once

#include "shell/TaaKart.h"

class QPushButton;

// "Ayarlar Menüsü": the owner definition editor, and buttons that run the command registered
// under "TfSettingsMenu::" + their name.
class TfSettingsMenu : public TaaKart
{
    Q_OBJECT
public:
    explicit TfSettingsMenu(QWidget *parent = nullptr);
    static QString commandKey(const QString &buttonName);

    QPushButton *btTanim = nullptr;     // "Tanım Bilgileri ve Şifre"
    QPushButton *btYedek = nullptr;     // "Yedekle Geri Yükle"
    QPushButton *btParaBirim = nullptr; // "Para Birimleri"
};

#pragma once

#include "shell/TaaKart.h"

class QPushButton;

// "Araçlar Menüsü". Each button runs the command registered under "TfToolsMenu::" + its
// name; "TfToolsMenu::btExcel" is where the spreadsheet import registers itself.
class TfToolsMenu : public TaaKart
{
    Q_OBJECT
public:
    explicit TfToolsMenu(QWidget *parent = nullptr);
    static QString commandKey(const QString &buttonName);

    QPushButton *btDovizKur = nullptr;    // "Online Döviz Kurları"
    QPushButton *btExcel = nullptr;       // "Excel'den aktarım"
    QPushButton *btSistemBilgi = nullptr; // "Sistem Bilgisi"
    QPushButton *btKurlar = nullptr;      // "Döviz Kurları": the book's daily rates
    QPushButton *btIslemAra = nullptr;    // "İşlem Ara"
    QPushButton *btKayitIzleme = nullptr; // "Kayıt İzleme Yöneticisi" (also Ctrl+Shift+L)
};

#pragma once

#include "shell/TaaKart.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class ResultSetModel;
class TOdmKasaKartlar;

// "Ana Menü": the first page after connecting. Tiles for the account lists and the
// sub-menus, the cash balances, the server in use, and "Çıkış". Its "< Geri" goes back to the
// connection choice (Esc does not). Tiles whose screens live elsewhere run the command
// registered for them (MenuCommands key "TfMainMenu::" + the tile's name, e.g.
// "TfMainMenu::btCari"); with none registered they do nothing.
class TfMainMenu : public TaaKart
{
    Q_OBJECT
public:
    explicit TfMainMenu(QWidget *parent = nullptr);
    ~TfMainMenu() override;

    static QString commandKey(const QString &buttonName);

    // Reads the cash boxes once; the panel does not follow later postings.
    void updatePanels();
    // Fills "Yapılacaklar" anew.
    void updateYapilacaklar();
    TOdmKasaKartlar *kasaKartlar() const { return kk.get(); }

    QPushButton *btCari = nullptr;      // "Cari Hesap Borç/Alacak"
    QPushButton *btKasa = nullptr;      // "Nakit  /  Döviz KrediKartı Kasası"
    QPushButton *btBanka = nullptr;     // "Banka Hesapları"
    QPushButton *btVarliklar = nullptr; // "Varlıklar"
    QPushButton *btRaporlar = nullptr;  // opens TfRaporlar
    QPushButton *btAraclar = nullptr;   // opens TfToolsMenu
    QPushButton *btAyarlar = nullptr;   // opens TfSettingsMenu
    QPushButton *btCikis = nullptr;     // "Çıkış"
    QGroupBox *pnlDoviz = nullptr;
    QGroupBox *pnlYapilacaklar = nullptr;
    QGroupBox *pnlKasa = nullptr;
    QGroupBox *pnlHaber = nullptr;
    // "Yapılacaklar": one line per thing that needs attention (an overdue backup); Enter or a
    // double click opens the screen that deals with it.
    QListWidget *lstYapilacaklar = nullptr;
    QTableView *grdKasa = nullptr;
    ResultSetModel *kasaModel = nullptr;
    QLabel *lblSunucu = nullptr; // "Sunucu :"
    QLineEdit *edSunucu = nullptr;

public slots:
    void btCloseClick() override;

protected:
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TOdmKasaKartlar> kk;
};

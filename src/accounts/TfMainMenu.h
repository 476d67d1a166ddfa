#pragma once

#include <QStringList>

#include "rates/RateBook.h"
#include "shell/TaaKart.h"

#include <functional>
#include <memory>
#include <optional>

class KasaBarDelegate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTableWidget;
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

    // Reads the panels anew, each with one request at most: the cash boxes for "Kasa Durumu",
    // the rates for "Döviz Kurları" (and the bars and old rates), the aging for "Yapılacaklar".
    // The first failure is told once and ends the reading; a panel not read keeps what it showed.
    // It runs when the menu is made and on F5; each time the menu becomes the visible page again
    // too, where the aging, which reads every movement, is read again only on the book of this
    // computer. Other panels join through TaaKart::reloaded().
    void updatePanels();
    // "Döviz Kurları": the latest rate of every currency but the local one, with its day; a rate
    // older than the previous weekday is marked. Double-click (or Enter) runs the command
    // registered under "TfMainMenu::pnlDoviz" (the rates screen). Reads the rates again.
    void updateRatesPanel();
    // Run once for every main menu made, after it is built (the start-up bulletin fetch).
    static void setOpenedHook(std::function<void(TfMainMenu *)> hook);
    // Fills "Yapılacaklar" anew, the aging read again.
    void updateYapilacaklar();
    // The rows of "Yapılacaklar" besides the backup: accounts with debts over 30 days old, and
    // rates older than the previous weekday.
    static QString yapilacakBorcText(int accounts);
    static QString yapilacakKurText(const QStringList &rates);
    TOdmKasaKartlar *kasaKartlar() const { return kk.get(); }

    QPushButton *btCari = nullptr;      // "Cari Hesap Borç/Alacak"
    QPushButton *btKasa = nullptr;      // "Nakit  /  Döviz KrediKartı Kasası"
    QPushButton *btBanka = nullptr;     // "Banka Hesapları"
    QPushButton *btVarliklar = nullptr; // "Varlıklar": disabled while no command is registered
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
    QTableWidget *grdDoviz = nullptr; // in pnlDoviz: "code\nday", "buying\nselling"
    QLabel *lblDovizYok = nullptr;    // shown instead when the book holds no rate
    ResultSetModel *kasaModel = nullptr;
    KasaBarDelegate *kasaBar = nullptr; // the balance's share of the largest, as a bar
    QLabel *lblSunucu = nullptr;        // "Sunucu :"
    QLineEdit *edSunucu = nullptr;

public slots:
    void btCloseClick() override;

protected:
    void FormClose() override;
    void reloadShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static std::function<void(TfMainMenu *)> &openedHook();
    void readPanels(bool aging);
    void showRates();
    void fillYapilacaklar();

    std::unique_ptr<TOdmKasaKartlar> kk;
    std::optional<RateOverview> m_rates;
    int m_lateAccounts = 0;
};

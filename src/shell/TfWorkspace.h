#pragma once

#include "data/DM.h"
#include "shell/TaaKart.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

using namespace Qt::StringLiterals;

class IpAddressEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TfMainMenu;
class UiMessageService;

// The program's main window: the connection choice at start, then the page area in which the
// main menu and every later screen are stacked (Dock/Undock), with the breadcrumb, the web
// buttons and the status bar. One exists at a time (instance()).
class TfWorkspace : public QMainWindow
{
    Q_OBJECT
public:
    // `ui`, when given, gets the status panel and opens the log window on Ctrl+Shift+L.
    explicit TfWorkspace(UiMessageService *ui = nullptr, QWidget *parent = nullptr);
    ~TfWorkspace() override;

    static TfWorkspace *instance();

    // ---- Screen stack ----
    // Makes `screen` the visible page on top of the stack (it becomes a child of Panel1).
    void Dock(TaaKart *screen);
    // Takes `screen` (by default the top one) off the stack and shows the one below.
    void Undock(TaaKart *screen = nullptr);
    // The captions of the stacked screens, bottom first, joined by " / "; also put into hdrLbl.
    QString GetFormList();
    const QList<TaaKart *> &frmlist() const { return m_frmlist; }
    TaaKart *topScreen() const { return m_frmlist.isEmpty() ? nullptr : m_frmlist.last(); }
    void forget(TaaKart *screen); // a screen being freed

    // ---- Connection ----
    static QString databasePath(); // the path rule for the database name
    void SelectBackEnd(Backend type);
    // After a connection button: owner row, version check, login, main menu, local currency.
    bool openWorkspace();
    // Back to the connection choice (the main menu's "< Geri").
    void showChoice();
    // Hides the connection choice and shows the page area (step 4 of opening the workspace).
    void showPageArea();
    bool isChoosing() const;
    void SetTitle(const QString &text);
    static QString applicationTitle();
    // The owner definition screen's callback: the sender is its name field.
    void DbInfoCallBack(QObject *sender);
    NotifyCallback dbInfoCallBack();
    TfMainMenu *mainMenu() const;
    void mainMenuClosed(TfMainMenu *menu);
    static bool OpenUrl(const QString &address);
    static QString defaultCaption();
    static QString versionText();

    // Closes every screen and the connection, runs `change` (a restore putting another file in
    // place of the book) and opens the book again as its connection button does. Returns
    // whether the change went through and the book is open again.
    bool reopenBook(const std::function<void()> &change);
    // Work done when the window closes, before its screens go (the automatic backup); set once
    // at start-up, empty for none.
    static void setClosingStep(std::function<void()> step);

    // ---- Controls (named as the screens and tests know them) ----
    IpAddressEdit *JvIPAddress1 = nullptr; // another computer, 0.0.0.0 at first
    IpAddressEdit *JvIPAddress2 = nullptr; // the phone, 192.168.1.0 at first
    QPushButton *btTelefon = nullptr;      // "Telefon/Tablete Bağlan"
    QPushButton *btYerel = nullptr;        // "Bu Bilgisayara Bağlan"
    QPushButton *btSunucu = nullptr;       // "Başka Bilgisayara Bağlan"
    QPushButton *btTestSunucu = nullptr;   // "Test Sunucusuna Bağlan"
    QLabel *lblKlasor = nullptr;           // "Klasör: " + program folder
    QLabel *lblVersion = nullptr;
    QLabel *hdrLbl = nullptr; // breadcrumb
    QToolButton *btWeb[3] = {nullptr, nullptr, nullptr};
    QLabel *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QWidget *choicePanel = nullptr;
    QWidget *pageArea = nullptr;
    QWidget *Panel1 = nullptr; // the docking panel

public slots:
    void btTelefonClick();
    void btYerelClick();
    void btSunucuClick();
    void btTestSunucuClick();
    void openLogWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildChoice();
    QWidget *buildPageArea();
    void readSettings();
    void writeSettings();
    // False when a screen with typed work stays open (its "İptal", or a save that failed).
    bool closeScreens();

    UiMessageService *m_ui = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<TaaKart *> m_frmlist;
    QPointer<TaaKart> FMainMenuForm; // the TfMainMenu while it exists
    bool m_placed = false;
};

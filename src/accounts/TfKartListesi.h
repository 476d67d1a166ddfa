#pragma once

#include "shell/ResultSetModel.h"
#include "shell/TaaKart.h"

#include <QList>
#include <memory>

class GridFooter;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TOdmKartlar;

// The shared screen of the three account lists: a grid of the cards of one kind with a search
// by name, the card commands (add, view, change, delete), the statement and the operations
// that start from the selected card. Screens opened from the list call it back
// (KartlarCallBack) after a change, and it reloads keeping the search text and the selected card.
class TfKartListesi : public TaaKart
{
    Q_OBJECT
public:
    ~TfKartListesi() override;

    QAction *acFind = nullptr;   // "Bul / Yenile"
    QAction *acInsert = nullptr; // "Ekle"
    QAction *acSelect = nullptr; // "İncele"
    QAction *acEdit = nullptr;
    QAction *acDelete = nullptr;
    QAction *acExtre = nullptr;
    QList<QAction *> voucherActions; // the right-hand operation buttons, top to bottom
    QAction *acSms = nullptr;        // current-account list only

    QLineEdit *edFind = nullptr;
    QPushButton *btAyarlar = nullptr; // opens the settings menu, as the main menu's tile does
    QTableView *grid = nullptr;
    ResultSetModel *gridModel = nullptr;
    GridFooter *footer = nullptr;
    QMenu *gridMenu = nullptr;
    QWidget *pnlButtons = nullptr; // right-hand column
    QWidget *pnlBottom = nullptr;

    TOdmKartlar *model() const { return m_model.get(); }
    // ID of the focused row; 0 when the list is empty.
    qint64 selectedId() const;
    // Moves the focus to the card `id`; false when it is not listed.
    bool locate(qint64 id);

    // Find and refresh: reloads by the search text and keeps the selected card.
    void findAndRefresh();
    void KartlarCallBack(QObject *sender);
    NotifyCallback callBack();

protected:
    struct Islem
    {
        QString caption;
        int code;
    };
    struct Tanim
    {
        QString caption;
        QList<ResultSetModel::Column> columns;
        int codeColumn = 0; // where the footer shows the row count
        QString extreCaption, editCaption, deleteCaption;
        QList<Islem> islemler;
        bool sms = false;
        QString searchHint;
        QString logLine;
        // Cash and bank lists: the menu begins with the card commands and ends with the
        // operations of every kind of account, those of other kinds disabled.
        bool cardMenuFirst = false;
    };

    TfKartListesi(const Tanim &def, std::unique_ptr<TOdmKartlar> model, QWidget *parent = nullptr);

    virtual void openEditor(qint64 id, ScreenMode mode) = 0;
    virtual void openExtre(qint64 id) = 0;
    virtual void deleteCard(qint64 id) = 0;
    virtual void sendSms() {}

    void FormClose() override;
    void reloadShown() override;

private:
    void buildMenu(const Tanim &def);
    void syncCurrentRow();
    QAction *action(const QString &name, const QString &caption, const std::function<void()> &run);

    std::unique_ptr<TOdmKartlar> m_model;
    QString m_logLine;
    int m_codeColumn = 0;
    int m_nameColumn = -1;
};

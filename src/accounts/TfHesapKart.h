#pragma once

#include "shell/TaaKart.h"

#include <QList>
#include <memory>

class MoneyEdit;
class QAction;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class TOdmKartlar;

// The shared card editor of the three account kinds: code, name, the kind's own fields,
// currency and the read-only balance, "Kaydet" (F2) and a column of buttons that open the
// statement and new operations. Whether it adds or changes is decided by the id alone; the
// mode only decides whether "Kaydet" is offered.
class TfHesapKart : public TaaKart
{
    Q_OBJECT
public:
    ~TfHesapKart() override;

    void doLoad(qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack);
    void setSaveBtn(bool AEnable);
    QString uiKod() const;
    void acSaveExecute();
    void KartCallBack(QObject *sender);
    NotifyCallback callBack();

    QLineEdit *edKod = nullptr;
    QLineEdit *edAdi = nullptr;
    QComboBox *edPB = nullptr;
    MoneyEdit *edBakiye = nullptr;
    QPushButton *btSave = nullptr;
    QAction *acSave = nullptr;
    QWidget *pnlButtons = nullptr;
    QList<QPushButton *> rightButtons;

    qint64 FId = 0;
    ScreenMode FopMode = ScreenMode::View;
    NotifyCallback FCallBack;
    bool FCallBackReq = false;

protected:
    struct Tanim
    {
        QString caption;
        QString titleAdd, titleChange, titleView;
        QString kodCaption, adiCaption;
        QString logLine;
        bool saveBtnEveryLoad = false; // the current-account editor: "Kaydet" follows the mode
    };
    TfHesapKart(const Tanim &def, QWidget *parent = nullptr);

    // Field rows, top to bottom; subclasses add theirs between the shared ones.
    void addKodAdi();
    void addPB();
    void addBakiye();
    void addRow(const QString &caption, QWidget *field, const QString &objectName);
    QPushButton *addRightButton(const QString &caption, const std::function<void()> &run);

    virtual std::unique_ptr<TOdmKartlar> newModel() const = 0;
    // The kind's own fields are fit to store; false after their message was shown.
    virtual bool validateOwnFields() { return true; }
    virtual void fillOwnFields(TOdmKartlar &model) = 0;
    virtual void newCardDefaults() {}
    virtual qint64 insertCard(TOdmKartlar &model) = 0;
    virtual bool updateCard(TOdmKartlar &model) = 0;

    void FormClose() override;

private:
    Tanim m_def;
    QFormLayout *m_form = nullptr;
};

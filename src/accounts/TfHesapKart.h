#pragma once

#include "data/DbError.h"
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
    // Whether a field was changed since the card was loaded (never in view mode).
    bool hasChanges() const override;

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
    void saveChanges() override;
    // Lets a text field take at most its column's length; `caption` names it in the note.
    void limit(QLineEdit *field, const QString &column, const QString &caption);

private:
    void selectCurrency(const QString &code);
    // Another desk changed or deleted the card: say so, and offer the stored card.
    void offerReload(const RecordChanged &changed);

    Tanim m_def;
    QFormLayout *m_form = nullptr;
    QStringList m_currencies; // the defined ones, as the last load read them
    QString m_loadedRow;      // the card as loaded, to tell another desk's change at save
};

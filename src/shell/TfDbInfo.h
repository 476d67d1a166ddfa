#pragma once

#include "shell/TaaKart.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Tanım Bilgileri": changes the owner definition row (name, e-mail, telephone, login
// password and whether it is asked). Saving hands the name field to the callback, which the
// main window uses for its title.
class TfDbInfo : public TaaKart
{
    Q_OBJECT
public:
    explicit TfDbInfo(QWidget *parent = nullptr);

    // View shows, anything else changes; an id of 0 or less is refused and closes the screen.
    void doLoad(qint64 Aid, ScreenMode AOpMode, NotifyCallback ACallBack);
    void setSaveBtn(bool on);

    QLineEdit *edAdi = nullptr;
    QLineEdit *edEposta = nullptr;
    QLineEdit *edTelefon = nullptr;
    QComboBox *edPB = nullptr;
    QCheckBox *edPassReq = nullptr; // "Girişte Şifre Kullanılsın"
    QLineEdit *edPass1 = nullptr;
    QLineEdit *edPass2 = nullptr;
    QCheckBox *cxCheckBox2 = nullptr; // "Şifreyi Göster"
    QPushButton *btSave = nullptr;    // "Kaydet"
    QAction *acSave = nullptr;        // F2

    qint64 id() const { return FId; }
    bool hasChanges() const override;

public slots:
    void acSaveExecute();

protected:
    void saveChanges() override;

private:
    qint64 FId = 0;
    ScreenMode FopMode = ScreenMode::View;
    NotifyCallback FCallBack;
};

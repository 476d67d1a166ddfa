#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TOdmDbInfo;

// The login window "Şifre": the owner's name, the masked password and "Tamam". It ends
// accepted only when the typed text equals the stored password exactly.
class TfLogin : public QDialog
{
    Q_OBJECT
public:
    TfLogin(TOdmDbInfo *dbi, QWidget *parent = nullptr);

    // True at once when the owner row asks for no password; otherwise shows the window
    // modally over `owner` and returns whether it ended confirmed.
    static bool Login(QWidget *owner, TOdmDbInfo &dbi);

    QLabel *lblDbName = nullptr;
    QLineEdit *edPass1 = nullptr;
    QCheckBox *cbShow = nullptr; // "Karaktereleri Göster"
    QPushButton *btOk = nullptr; // "Tamam"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btOkClick();

    TOdmDbInfo *FDbi;
    QString m_password;
};

#pragma once

#include "accounts/TfHesapKart.h"

// "Cari Hesap Kartı": a current account with its e-mail and phone. "Kaydet" follows the mode;
// the statement and operation buttons are offered in view mode only.
class TfCariKart : public TfHesapKart
{
    Q_OBJECT
public:
    explicit TfCariKart(QWidget *parent = nullptr);

    QLineEdit *edEposta = nullptr;
    QLineEdit *edTelefon = nullptr;

protected:
    std::unique_ptr<TOdmKartlar> newModel() const override;
    void fillOwnFields(TOdmKartlar &model) override;
    qint64 insertCard(TOdmKartlar &model) override;
    bool updateCard(TOdmKartlar &model) override;
};

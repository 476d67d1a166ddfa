#pragma once

#include "accounts/TfHesapKart.h"

// "Banka Hesap Kartı": a bank account with its account number.
class TfBankaKart : public TfHesapKart
{
    Q_OBJECT
public:
    explicit TfBankaKart(QWidget *parent = nullptr);

    QLineEdit *edHsNo = nullptr;

protected:
    std::unique_ptr<TOdmKartlar> newModel() const override;
    void fillOwnFields(TOdmKartlar &model) override;
    qint64 insertCard(TOdmKartlar &model) override;
    bool updateCard(TOdmKartlar &model) override;
};

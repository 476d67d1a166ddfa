#pragma once

#include "accounts/TfHesapKart.h"

// "Kasa Kartı": a cash box with its display order ("Sıra No:", 99 for a new one).
class TfKasaKart : public TfHesapKart
{
    Q_OBJECT
public:
    explicit TfKasaKart(QWidget *parent = nullptr);

    QLineEdit *edSiraNo = nullptr;

protected:
    std::unique_ptr<TOdmKartlar> newModel() const override;
    void fillOwnFields(TOdmKartlar &model) override;
    void newCardDefaults() override;
    bool validateOwnFields() override;
    qint64 insertCard(TOdmKartlar &model) override;
    bool updateCard(TOdmKartlar &model) override;
};

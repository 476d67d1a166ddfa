#pragma once

#include "accounts/TfExtre.h"

// "Banka Hesap Hareketleri": the movements of a bank account.
class TfBankaExtre : public TfExtre
{
    Q_OBJECT
public:
    explicit TfBankaExtre(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TOdmKartlar> newKart() const override;
    std::unique_ptr<TOdmHrk> newHrk() const override;
    QList<QPair<QString, QString>> extraCardLines() const override;
};

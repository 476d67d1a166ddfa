#pragma once

#include "accounts/TfKartListesi.h"

// "Cari Hesaplar": the current accounts, with the balance reminder by SMS.
class TfCariKartlar : public TfKartListesi
{
    Q_OBJECT
public:
    explicit TfCariKartlar(QWidget *parent = nullptr);

protected:
    void openEditor(qint64 id, ScreenMode mode) override;
    void openExtre(qint64 id) override;
    void deleteCard(qint64 id) override;
    void sendSms() override;
};

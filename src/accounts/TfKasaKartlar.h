#pragma once

#include "accounts/TfKartListesi.h"

// "Kasa Hesapları": the cash boxes, in their display order.
class TfKasaKartlar : public TfKartListesi
{
    Q_OBJECT
public:
    explicit TfKasaKartlar(QWidget *parent = nullptr);

protected:
    void openEditor(qint64 id, ScreenMode mode) override;
    void openExtre(qint64 id) override;
    void deleteCard(qint64 id) override;
};

/*
 * Declares the bank account list screen, which overrides the card list's editor, statement and
 * delete hooks.
 */
#pragma once

#include "accounts/TfKartListesi.h"

// "Banka Hesapları": the bank accounts.
class TfBankaKartlar : public TfKartListesi
{
    Q_OBJECT
public:
    explicit TfBankaKartlar(QWidget *parent = nullptr);

protected:
    void openEditor(qint64 id, ScreenMode mode) override;
    void openExtre(qint64 id) override;
    void deleteCard(qint64 id) override;
};

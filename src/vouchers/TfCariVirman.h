#pragma once

#include "vouchers/TfKarsiHesapliFis.h"

// Transfer (65541) from the current account the voucher was opened from to another one,
// each in its own currency; the panel converts from the first account's currency.
class TfCariVirman : public TfKarsiHesapliFis
{
    Q_OBJECT
public:
    explicit TfCariVirman(QWidget *parent = nullptr);

    QString titleWord(int ikod) const override;

    // The opening account's currency: its labels and the panel's from code.
    void setFromPB(const QString &APb);
    // The chosen account's currency and name, and the panel's to code.
    void setToPB();

    QLabel *lbFromPB2 = nullptr; // the opening account's currency
    QGroupBox *grp1 = nullptr;   // "Alacaklandırılan Cari Hesap"
    QGroupBox *grp2 = nullptr;   // "Borçlandırılan Cari Hesap"

protected:
    CardKind ownKind() const override { return CardKind::Cari; }
    void counterChanged() override { setToPB(); }
    void setCurrencies(const QString &ownPB) override;
    QString sonucMessage() const override;
    bool counterCardFound(CardKind *kind) override;
    void saveLinks(qint64 AId) override;
    TOdmIslem *newIslemModel() const override;
};

#pragma once

#include "vouchers/TfKarsiHesapliFis.h"

class QGroupBox;

// The layout and currency handling that the transfer vouchers share: the current-account
// transfer and the cash and bank voucher. The giving account (group 1: code, name, currency,
// amount) stands over the receiving one (group 2: code, name, converted amount), the
// description and time under both, the conversion panel on the right.
class TfAktarimFisi : public TfKarsiHesapliFis
{
    Q_OBJECT
public:
    // The giving account's currency: its labels and the panel's from code.
    void setFromPB(const QString &APb);
    // The receiving side's currency and name, and the panel's to code.
    virtual void setToPB() = 0;

    QLabel *lbFromPB2 = nullptr; // the giving account's currency
    QGroupBox *grp1 = nullptr;   // the giving account
    QGroupBox *grp2 = nullptr;   // the receiving account

protected:
    struct Basliklar
    {
        QString grp1, grp2;           // group titles
        QString kod, adi, paraBirimi; // captions of the code, name and currency rows
    };
    TfAktarimFisi(const Basliklar &b, QWidget *parent = nullptr);

    void counterChanged() override { setToPB(); }
    void setCurrencies(const QString &ownPB) override;
    QString sonucMessage() const override;
};

#pragma once

#include "vouchers/TfKarsiHesapliFis.h"

// The cash and the bank voucher, one design for two kinds of account: money in, money out,
// or a transfer from the operated account to another of its kind (possibly in another
// currency, converted by the panel). Group 2, the receiving account, shows for transfers only.
class TfHesapIslemFisi : public TfKarsiHesapliFis
{
    Q_OBJECT
public:
    QString titleWord(int ikod) const override;

    // The operated account's currency: its labels and the panel's from code.
    void setFromPB(const QString &APb);
    // The receiving side: the operated account itself, or for a transfer the chosen account.
    void setToPB();
    bool isTransfer() const { return FIkod == m_codes[2]; }

    QLabel *lbFromPB2 = nullptr;
    QGroupBox *grp1 = nullptr;
    QGroupBox *grp2 = nullptr; // the receiving account

protected:
    explicit TfHesapIslemFisi(CardKind kind, QWidget *parent = nullptr);

    int khkSelector(int kht) const override;
    CardKind ownKind() const override { return m_kind; }
    void prepareGroups() override;
    void counterChanged() override { setToPB(); }
    void setCurrencies(const QString &ownPB) override;
    QString sonucMessage() const override;
    bool counterCardFound(CardKind *kind) override;
    void saveLinks(qint64 AId) override;
    TOdmIslem *newIslemModel() const override;

private:
    CardKind m_kind;
    int m_codes[3]; // in, out, transfer
};

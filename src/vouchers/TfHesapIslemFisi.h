#pragma once

#include "vouchers/TfAktarimFisi.h"

// The cash and the bank voucher, one design for two kinds of account: money in, money out,
// or a transfer from the operated account to another of its kind (possibly in another
// currency, converted by the panel). Group 2, the receiving account, shows for transfers only.
class TfHesapIslemFisi : public TfAktarimFisi
{
    Q_OBJECT
public:
    FisTuru fisTuru() const override;

    // The receiving side: the operated account itself, or for a transfer the chosen account.
    void setToPB() override;
    bool isTransfer() const;

protected:
    explicit TfHesapIslemFisi(CardKind kind, QWidget *parent = nullptr);

    int khkSelector(int kht) const override;
    CardKind ownKind() const override { return m_kind; }
    void prepareGroups() override;
    bool counterCardFound(CardKind *kind) override;
    PostingArgs postingArgsFor(qint64 AId) const override;
    TOdmIslem *newIslemModel() const override;

private:
    CardKind m_kind;
};

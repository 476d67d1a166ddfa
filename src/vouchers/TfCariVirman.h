#pragma once

#include "vouchers/TfAktarimFisi.h"

// Transfer (65541) from the current account the voucher was opened from to another one,
// each in its own currency; the panel converts from the first account's currency.
class TfCariVirman : public TfAktarimFisi
{
    Q_OBJECT
public:
    explicit TfCariVirman(QWidget *parent = nullptr);

    FisTuru fisTuru() const override { return FisTuru::CariVirman; }
    // The chosen account's currency and name, and the panel's to code.
    void setToPB() override;

protected:
    CardKind ownKind() const override { return CardKind::Cari; }
    bool counterCardFound(CardKind *kind) override;
    PostingArgs postingArgsFor(qint64 AId) const override { return counterPostingArgs(AId, khtValue()); }
    TOdmIslem *newIslemModel() const override;
};

#pragma once

#include "vouchers/TfFis.h"

class QLabel;

// Debit (65538) or credit (65539) of one current account in its own currency: no
// counter-account, no conversion, the description stored as typed.
class TfCariBorclandir : public TfFis
{
    Q_OBJECT
public:
    explicit TfCariBorclandir(QWidget *parent = nullptr);

    bool doLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId,
                const NotifyCallback &ACallBack) override;
    FisTuru fisTuru() const override { return FisTuru::CariBorclandir; }

    QLabel *lbToPB = nullptr; // the account's currency

protected:
    bool validate() override;
    RecordValues recordValues() override;
    PostingArgs postingArgsFor(qint64 AId) const override;
    TOdmIslem *newIslemModel() const override;
};

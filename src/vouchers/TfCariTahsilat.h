#pragma once

#include "vouchers/TfKarsiHesapliFis.h"

#include <memory>

class MakbuzReport;
class QPushButton;

// Collection from (65537) or payment to (65540) a current account, settled through a cash box
// or a bank account. The amount is typed in the counter-account's currency; the panel
// converts it into the current account's currency.
class TfCariTahsilat : public TfKarsiHesapliFis
{
    Q_OBJECT
public:
    explicit TfCariTahsilat(QWidget *parent = nullptr);

    FisTuru fisTuru() const override { return FisTuru::CariTahsilat; }

    // The current account's currency: its labels and the panel's to code.
    void setToPB(const QString &APb);
    // The counter-account's currency and name, and the panel's from code.
    void setFromPB();

    QLabel *lbToPB2 = nullptr;       // the current account's currency
    QPushButton *btMakbuz = nullptr; // "Makbuz Yazdır"

    // The receipt of the saved operation; null, after telling why, before it is saved.
    std::unique_ptr<MakbuzReport> makbuzReport();
    static QString notSavedText();

public slots:
    void btMakbuzClick();

protected:
    CardKind ownKind() const override { return CardKind::Cari; }
    void counterChanged() override { setFromPB(); }
    void setCurrencies(const QString &ownPB) override;
    bool counterCardFound(CardKind *kind) override;
    PostingArgs postingArgsFor(qint64 AId) const override { return counterPostingArgs(AId, khtValue()); }
    TOdmIslem *newIslemModel() const override;
};

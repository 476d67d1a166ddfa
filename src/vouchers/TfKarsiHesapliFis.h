#pragma once

#include "vouchers/TfFis.h"

class TfC2C2C;
class QGroupBox;

// A voucher with a counter-account and the conversion panel: the collection and payment,
// the current-account transfer, the cash and the bank vouchers. They load, convert, check
// and write alike; they differ in which side is the voucher's own account, in the code
// lists they offer and in the posting routine.
class TfKarsiHesapliFis : public TfFis
{
    Q_OBJECT
public:
    explicit TfKarsiHesapliFis(QWidget *parent = nullptr);
    ~TfKarsiHesapliFis() override;

    bool doLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId,
                const NotifyCallback &ACallBack) override;

    // Hands the amount to the panel (0 when empty).
    void calcHGT(MoneyEdit *ATutar);
    // The panel's notification: its result and its description.
    void panelChanged();
    // The counter-account type in edKht.
    int khtValue() const;

    QComboBox *edKht = nullptr; // counter-account type
    QLabel *lbKhk = nullptr;
    QComboBox *edKhk = nullptr; // counter-account code
    QLineEdit *edKhAdi = nullptr;
    QLabel *lbCCC = nullptr; // "Hesaba İşlenecek Tutar:"
    MoneyEdit *edSonuc = nullptr;
    QLabel *lbFromPB = nullptr;
    QLabel *lbToPB = nullptr;
    TfC2C2C *fC2C2C1 = nullptr;

protected:
    // The loadKhk selector for a stored or chosen type (the cash voucher adds 1, the bank 2).
    virtual int khkSelector(int kht) const { return kht; }
    // The own account's card kind.
    virtual CardKind ownKind() const = 0;
    // Before anything is read: which groups the operation code shows.
    virtual void prepareGroups() {}
    // The code list's value changed: setFromPB or setToPB, by voucher.
    virtual void counterChanged() = 0;
    // The own account's currency is known: set both sides of the conversion.
    virtual void setCurrencies(const QString &ownPB) = 0;
    // The third check's message.
    virtual QString sonucMessage() const;
    // The fourth check: whether the chosen counter-account has a card; which kinds are looked
    // up differs by voucher. Sets `kind` to the kind that was missing.
    virtual bool counterCardFound(CardKind *kind) = 0;

    bool validate() override;
    RecordValues recordValues() override;
    // Posting arguments with the conversion result, description and counter-account.
    PostingArgs counterPostingArgs(qint64 AId, int edKht) const;

    // Selects the type; a stored type the choice does not offer is added so it shows as saved.
    void selectKht(int kht);
    // Panel, result and its caption and code are shown only when the currencies differ.
    void showConversion();
    // The amount row and the panel on the right of the voucher's own groups.
    void placePanel(QLayout *left);
    // A new operation's rates follow the voucher's date and currencies (KurOnerisi).
    void proposeRates();
    void afterSave() override;

private:
    void onKhtChanged();
    void onKhkChanged();
    void onTutarChanged();

    bool m_followRates = false; // a new operation, once loaded
};

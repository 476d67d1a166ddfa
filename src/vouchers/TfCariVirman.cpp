/*
 * Transfer voucher between two current accounts, built on TfAktarimFisi; this code supplies the
 * second account's currency and name, the card check and the record model. kindOfKht maps the
 * stored counter-account type to the card table to read, and both setToPB and counterCardFound
 * rely on it. A type that kindOfKht does not know leaves the labels as they are and passes the
 * card check.
 */
#include "vouchers/TfCariVirman.h"

#include "codes/IslemKodlari.h"
#include "ledger/TOdmCariIslem.h"
#include "posting/IslemlerCRUD.h"
#include "vouchers/TfC2C2C.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The counter-account kind a stored type names; other types are not looked up.
bool kindOfKht(int kht, TfFis::CardKind *kind)
{
    switch (kht) {
    case KarsiHesapTuru::Kasa:
        *kind = TfFis::CardKind::Kasa;
        return true;
    case KarsiHesapTuru::Banka:
        *kind = TfFis::CardKind::Banka;
        return true;
    // Virman is the transfer type: its counter-account is itself a current account.
    case KarsiHesapTuru::Virman:
        *kind = TfFis::CardKind::Cari;
        return true;
    default:
        return false;
    }
}

} // namespace

TfCariVirman::TfCariVirman(QWidget *parent)
    : TfAktarimFisi({u"Alacaklandırılan Cari Hesap"_s, u"Borçlandırılan Cari Hesap"_s, u"Cari Hesap Kodu :"_s,
                     u"Cari Hesap Adı :"_s, u"Cari Hesap Para Birimi :"_s},
                    parent)
{
    setObjectName(u"TfCariVirman"_s);
}

void TfCariVirman::setToPB()
{
    CardKind kind = CardKind::Cari;
    if (kindOfKht(khtValue(), &kind)) {
        const CardInfo card = readCard(kind, 0, edKhk->currentText());
        lbToPB->setText(card.pb);
        edKhAdi->setText(card.adi);
    }
    // The code is read back from the label, so with an unknown type the panel keeps the code
    // already shown.
    fC2C2C1->setToPB(lbToPB->text());
    fC2C2C1->setTitle();
    showConversion();
}

bool TfCariVirman::counterCardFound(CardKind *kind)
{
    if (!kindOfKht(khtValue(), kind))
        return true;
    // An account code that no longer has a card fails here, before anything is saved.
    return readCard(*kind, 0, edKhk->currentText()).found;
}

TOdmIslem *TfCariVirman::newIslemModel() const
{
    return new TOdmCariIslem;
}

/*
 * Serves one class for both the cash and the bank voucher, switching on the card kind fixed at
 * construction. That kind picks the voucher type, the code-list selector offset, the operation
 * model and the captions. Whether the current operation code is a transfer decides four things:
 * whether the receiving group shows, whether the receiving currency comes from the chosen card or
 * is copied from the own side, whether that card must exist, and whether posting passes a
 * counter-account type.
 */
#include "vouchers/TfHesapIslemFisi.h"

#include "codes/IslemKodlari.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/IslemlerCRUD.h"
#include "vouchers/TfC2C2C.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Only the cash kind gives "Kasa"; every other kind gives "Banka".
QString word(TfFis::CardKind kind)
{
    return kind == TfFis::CardKind::Kasa ? u"Kasa"_s : u"Banka"_s;
}

} // namespace

TfHesapIslemFisi::TfHesapIslemFisi(CardKind kind, QWidget *parent)
    : TfAktarimFisi(
          {kind == CardKind::Kasa ? u"İşlem Yapılan Kasa Hesabı"_s : u"İşlem Yapılan Banka Hesabı"_s,
           kind == CardKind::Kasa ? u"Giriş Yapılan Kasa Hesabı"_s : u"Giriş Yapılan Banka Hesabı"_s,
           word(kind) + u" Kodu :"_s, word(kind) + u" Adı :"_s, u"Para Birimi :"_s},
          parent),
      m_kind(kind)
{
}

// A transfer needs a code the table knows, belonging to this voucher type and posted by the
// transfer rule; an unknown code (null entry) is not one.
bool TfHesapIslemFisi::isTransfer() const
{
    const IslemTanimi *t = islemTanimi(FIkod);
    return t && t->fis == fisTuru() && t->isleyis == Isleyis::Virman;
}

FisTuru TfHesapIslemFisi::fisTuru() const
{
    return m_kind == CardKind::Kasa ? FisTuru::KasaIslem : FisTuru::BankaIslem;
}

int TfHesapIslemFisi::khkSelector(int kht) const
{
    // For example, type 1 gives selector 2 on the cash voucher and 3 on the bank voucher.
    return kht + (m_kind == CardKind::Kasa ? 1 : 2);
}

void TfHesapIslemFisi::prepareGroups()
{
    grp2->setVisible(isTransfer());
}

void TfHesapIslemFisi::setToPB()
{
    if (!isTransfer()) {
        // Money in or out of one account: nothing to convert.
        lbToPB->setText(lbFromPB->text());
    } else if (khtValue() == KarsiHesapTuru::Virman) {
        // The counter card is looked up by code only (id 0) and is of the same kind as the own
        // account.
        const CardInfo card = readCard(m_kind, 0, edKhk->currentText());
        lbToPB->setText(card.pb);
        edKhAdi->setText(card.adi);
    }
    // Both branches end by handing the receiving currency to the panel, so its title and the
    // conversion's visibility follow it.
    fC2C2C1->setToPB(lbToPB->text());
    fC2C2C1->setTitle();
    showConversion();
}

bool TfHesapIslemFisi::counterCardFound(CardKind *kind)
{
    if (!isTransfer() || khtValue() != KarsiHesapTuru::Virman)
        return true;
    *kind = m_kind;
    return readCard(m_kind, 0, edKhk->currentText()).found;
}

PostingArgs TfHesapIslemFisi::postingArgsFor(qint64 AId) const
{
    // Money in or out posts without a counter-account (type 0); only the record says 21.
    return counterPostingArgs(AId, isTransfer() ? KarsiHesapTuru::Virman : 0);
}

TOdmIslem *TfHesapIslemFisi::newIslemModel() const
{
    if (m_kind == CardKind::Kasa)
        return new TOdmKasaIslem;
    return new TOdmBankaIslem;
}

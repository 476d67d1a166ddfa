/*
 * Binds the banislem operation table, whose rows name a card by bankod, to the shared operation
 * logic of TOdmIslem with Turkish statement labels.
 */
#include "ledger/TOdmBankaIslem.h"

using namespace Qt::StringLiterals;

TOdmBankaIslem::TOdmBankaIslem()
    : TOdmIslem(u"TOdmBankaIslem"_s, EBankaIslemHEMembers(),
                {u"banislem"_s, u"bankod"_s, u"Banka İşlem Ekle"_s, u"Banka İşlem Değiştir"_s,
                 u"Banka İşlemler (id ile)"_s, u"banka işlemler"_s, u"banka işlem Sil (id ile)"_s})
{
}

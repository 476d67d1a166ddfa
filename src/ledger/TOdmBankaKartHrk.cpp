/*
 * Binds the banhrk movement table, whose rows name a card by bankod, to the shared movement logic
 * of TOdmHrk with Turkish labels for each statement.
 */
#include "ledger/TOdmBankaKartHrk.h"

using namespace Qt::StringLiterals;

TOdmBankaKartHrk::TOdmBankaKartHrk()
    : TOdmHrk(u"TOdmBankaKartHrk"_s, EBanKartHrkHEMembers(),
              {u"banhrk"_s, u"bankod"_s, u"Banka Hareketler"_s, u"Banka Hareketler (id ile)"_s,
               u"Banka Hareketler (cari kod ile)"_s, u"Banka Hareketler (srcmdl,id ile)"_s,
               u"Banka Hareketler Sil (srcmdl,id ile)"_s, u"Banka Hareket Ekle"_s})
{
}

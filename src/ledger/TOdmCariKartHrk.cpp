/*
 * Binds the carhrk movement table, whose rows name a card by carkod, to the shared movement logic
 * of TOdmHrk with Turkish labels for each statement.
 */
#include "ledger/TOdmCariKartHrk.h"

using namespace Qt::StringLiterals;

TOdmCariKartHrk::TOdmCariKartHrk()
    : TOdmHrk(u"TOdmCariKartHrk"_s, ECarKartHrkHEMembers(),
              {u"carhrk"_s, u"carkod"_s, u"Cari Hareketler"_s, u"Cari Hareketler (id ile)"_s,
               u"Cari Hareketler (cari kod ile)"_s, u"Cari Hareketler (srcmdl,id ile)"_s,
               u"Cari Hareketler Sil (srcmdl,id ile)"_s, u"Cari Hareket Ekle"_s})
{
}

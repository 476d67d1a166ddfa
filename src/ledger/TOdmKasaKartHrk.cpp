/*
 * Binds the shared movement helper to the cash-box movement table "kashrk", keyed by "kaskod",
 * with the captions of its queries.
 */
#include "ledger/TOdmKasaKartHrk.h"

using namespace Qt::StringLiterals;

TOdmKasaKartHrk::TOdmKasaKartHrk()
    : TOdmHrk(u"TOdmKasaKartHrk"_s, EKasKartHrkHEMembers(),
              {u"kashrk"_s, u"kaskod"_s, u"Kasa Hareketler"_s, u"Kasa Hareketler (id ile)"_s,
               u"Kasa Hareketler (cari kod ile)"_s, u"Kasa Hareketler (srcmdl,id ile)"_s,
               u"Kasa Hareketler Sil (srcmdl,id ile)"_s, u"Kasa Hareket Ekle"_s})
{
}

/*
 * Binds the shared operation helper to the cash-box table "kasislem", its "kaskod" code column and
 * its captions.
 */
#include "ledger/TOdmKasaIslem.h"

using namespace Qt::StringLiterals;

TOdmKasaIslem::TOdmKasaIslem()
    : TOdmIslem(u"TOdmKasaIslem"_s, EKasaIslemHEMembers(),
                {u"kasislem"_s, u"kaskod"_s, u"Kasa İşlem Ekle"_s, u"Kasa İşlem Değiştir"_s,
                 u"Kasa İşlemler (id ile)"_s, u"kasa işlemler"_s, u"kasa işlem Sil (id ile)"_s})
{
}

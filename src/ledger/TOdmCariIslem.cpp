/*
 * Binds the carislem operation table, whose rows name a card by carkod, to the shared operation
 * logic of TOdmIslem with Turkish statement labels.
 */
#include "ledger/TOdmCariIslem.h"

using namespace Qt::StringLiterals;

TOdmCariIslem::TOdmCariIslem()
    : TOdmIslem(u"TOdmCariIslem"_s, ECariIslemHEMembers(),
                {u"carislem"_s, u"carkod"_s, u"Cari İşlem Ekle"_s, u"Cari İşlem Değiştir"_s,
                 u"Cari İşlemler (id ile)"_s, u"Cari işlemler"_s, u"Cari işlem Sil (id ile)"_s})
{
}

/*
 * Sets the shared statement screen up for cash boxes: the definition supplies its captions and
 * column names, and the two factories give a cash-card model and a cash-movement model.
 */
#include "accounts/TfKasaExtre.h"

#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"

using namespace Qt::StringLiterals;

TfKasaExtre::TfKasaExtre(QWidget *parent)
    : TfExtre(Tanim{u"Kasa Defteri"_s, u"İŞLEMTÜRÜ"_s, u"ALINAN"_s, u"ÖDENEN"_s,
                    u"kasa extre callback executed"_s, false, u"KASA DEFTERİ"_s, u"ALINAN"_s, u"ÖDENEN"_s},
              parent)
{
}

std::unique_ptr<TOdmKartlar> TfKasaExtre::newKart() const
{
    return std::make_unique<TOdmKasaKartlar>();
}

std::unique_ptr<TOdmHrk> TfKasaExtre::newHrk() const
{
    return std::make_unique<TOdmKasaKartHrk>();
}

#include "ledger/TOdmKasaIslem.h"

TOdmKasaIslem::TOdmKasaIslem()
    : TOdmIslem(QStringLiteral("TOdmKasaIslem"), EKasaIslemHEMembers(),
                {QStringLiteral("kasislem"), QStringLiteral("kaskod"), QStringLiteral("Kasa İşlem Ekle"),
                 QStringLiteral("Kasa İşlem Değiştir"), QStringLiteral("Kasa İşlemler (id ile)"),
                 QStringLiteral("kasa işlemler"), QStringLiteral("kasa işlem Sil (id ile)")})
{
}

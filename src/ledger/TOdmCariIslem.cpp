#include "ledger/TOdmCariIslem.h"

TOdmCariIslem::TOdmCariIslem()
    : TOdmIslem(QStringLiteral("TOdmCariIslem"), ECariIslemHEMembers(),
                {QStringLiteral("carislem"), QStringLiteral("carkod"), QStringLiteral("Cari İşlem Ekle"),
                 QStringLiteral("Cari İşlem Değiştir"), QStringLiteral("Cari İşlemler (id ile)"),
                 QStringLiteral("Cari işlemler"), QStringLiteral("Cari işlem Sil (id ile)")})
{
}

#include "PostingSupport.h"

#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/IslemKodlari.h"
#include "posting/WriteUnit.h"

#include <memory>

// Writes the operation's record and posts it as one unit, as a voucher does; returns the id.
qint64 save(int code, const PostingArgs &in, qint64 existingId)
{
    PostingArgs a = in;
    a.IKod = code;
    a.zaman = QStringLiteral("2013-01-05 09:07:03");
    qint64 id = existingId;
    const bool ok = runUnit([&] {
        const QDate d(2013, 1, 5);
        const QTime t(9, 7, 3);
        std::unique_ptr<TOdmIslem> islem;
        switch (islemModulu(code)) {
        case IslemModulu::Cari:
            islem = std::make_unique<TOdmCariIslem>();
            break;
        case IslemModulu::Kasa:
            islem = std::make_unique<TOdmKasaIslem>();
            break;
        default:
            islem = std::make_unique<TOdmBankaIslem>();
        }
        if (existingId > 0) {
            requireStep(
                islem->KayitDuzelt(existingId, a.edKht, a.ACarKod, a.AAck, a.edKhk, {}, d, t, a.ATutar),
                QStringLiteral("kayıt değişmedi"), islem->lastErrorShown());
        } else {
            id = islem->KayitEkle(code, a.edKht, a.ACarKod, a.AAck, a.edKhk, {}, d, t, a.ATutar);
            requireStep(id > 0, QStringLiteral("kayıt eklenmedi"), islem->lastErrorShown());
        }
        a.AId = id;
        requireStep(postOperation(a), QStringLiteral("bilinmeyen işlem kodu"), false);
    });
    return ok ? id : -1;
}

/*
 * Maps an operation code, through the code table, to its voucher screen, docks the screen and
 * loads it. openVoucher refuses when the local currency is unset and reports a code with no
 * voucher. It also closes a voucher whose load failed. newVoucher and showVoucher only fix Aid or
 * AKartId to -1.
 */
#include "vouchers/VoucherOpener.h"

#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/Messages.h"
#include "vouchers/TfBankaIslemFisi.h"
#include "vouchers/TfCariBorclandir.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/TfCariVirman.h"
#include "vouchers/TfKasaIslemFisi.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The screen of each voucher kind the code table names.
TfFis *createVoucher(int code)
{
    const IslemTanimi *t = islemTanimi(code);
    // A code missing from the table is treated as having no voucher.
    switch (t ? t->fis : FisTuru::Yok) {
    case FisTuru::CariTahsilat:
        return new TfCariTahsilat;
    case FisTuru::CariBorclandir:
        return new TfCariBorclandir;
    case FisTuru::CariVirman:
        return new TfCariVirman;
    case FisTuru::KasaIslem:
        return new TfKasaIslemFisi;
    case FisTuru::BankaIslem:
        return new TfBankaIslemFisi;
    case FisTuru::Yok:
        break;
    }
    return nullptr;
}

} // namespace

bool openVoucher(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId, const NotifyCallback &ACallBack)
{
    if (DM().YPB.isEmpty())
        return ShowError(u"Yerel Para Birimi Tanımsız. Ayarlardan Tanımlayın"_s);
    TfFis *voucher = createVoucher(AIkod);
    if (!voucher) {
        ShowError(IslemTuruAdi(AIkod) + u" işlemi nasıl yapılacak ?"_s);
        // An unknown code is reported but still returns true.
        return true;
    }
    // QPointer turns null if the voucher is deleted during loading, so close is never called on a
    // freed screen.
    QPointer<TfFis> guard(voucher);
    dockScreen(voucher);
    if (!voucher->doLoad(AIkod, Aid, AOpMode, AKartId, ACallBack)) {
        // A voucher that could not be filled (its record or card is gone) is not left open
        // half empty; the caller's screen comes back.
        if (guard)
            guard->close();
        return false;
    }
    return true;
}

bool newVoucher(qint64 AKartId, int AIkod, const NotifyCallback &ACallBack)
{
    // A record id of -1 makes doLoad start a new operation.
    return openVoucher(AIkod, -1, ScreenMode::Add, AKartId, ACallBack);
}

bool showVoucher(int AIkod, qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack)
{
    // A card id of -1: a stored operation finds its own card through the record's code.
    return openVoucher(AIkod, Aid, AOpMode, -1, ACallBack);
}

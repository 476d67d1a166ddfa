#include "vouchers/VoucherOpener.h"

#include "data/DM.h"
#include "data/Messages.h"
#include "posting/IslemKodlari.h"
#include "vouchers/TfBankaIslemFisi.h"
#include "vouchers/TfCariBorclandir.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/TfCariVirman.h"
#include "vouchers/TfKasaIslemFisi.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

TfFis *createVoucher(int code)
{
    switch (code) {
    case IslemKodu::CariTahsilat:
    case IslemKodu::CariOdeme:
        return new TfCariTahsilat;
    case IslemKodu::Borclandir:
    case IslemKodu::Alacaklandir:
        return new TfCariBorclandir;
    case IslemKodu::CariVirman:
        return new TfCariVirman;
    case IslemKodu::KasaTahsilat:
    case IslemKodu::KasaOdeme:
    case IslemKodu::KasaDegisim:
        return new TfKasaIslemFisi;
    case IslemKodu::BankaYatan:
    case IslemKodu::BankaCekilen:
    case IslemKodu::BankaVirman:
        return new TfBankaIslemFisi;
    default:
        return nullptr;
    }
}

} // namespace

bool openVoucher(int AIkod, qint64 Aid, int AOpMode, qint64 AKartId, const NotifyCallback &ACallBack)
{
    if (DM().YPB.isEmpty())
        return ShowError(u"Yerel Para Birimi Tanımsız. Ayarlardan Tanımlayın"_s);
    TfFis *voucher = createVoucher(AIkod);
    if (!voucher) {
        ShowError(IslemTuruAdi(AIkod) + u" işlemi nasıl yapılacak ?"_s);
        return true;
    }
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
    return openVoucher(AIkod, -1, 1, AKartId, ACallBack);
}

bool showVoucher(int AIkod, qint64 Aid, int AOpMode, const NotifyCallback &ACallBack)
{
    return openVoucher(AIkod, Aid, AOpMode, -1, ACallBack);
}

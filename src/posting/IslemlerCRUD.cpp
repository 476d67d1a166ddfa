#include "posting/IslemlerCRUD.h"

#include "data/Messages.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/IslemKodlari.h"
#include "posting/TBundle.h"
#include "posting/WriteUnit.h"

namespace {

void debit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, amount, Money());
}

void credit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, Money(), amount);
}

// The credit-then-debit pair of a transfer inside one ledger.
template <class Bundle> void postTransfer(const PostingArgs &a)
{
    Bundle b(a.AId, a.IKod);
    credit(b, a, a.ACarKod, a.ATutar, a.AAck);
    debit(b, a, a.edKhk, a.ASonuc, a.AAck);
    b.combine();
}

template <class Bundle> void postOne(const PostingArgs &a, bool isDebit)
{
    Bundle b(a.AId, a.IKod);
    if (isDebit)
        debit(b, a, a.ACarKod, a.ATutar, a.AAck);
    else
        credit(b, a, a.ACarKod, a.ATutar, a.AAck);
    b.combine();
}

template <class Islem> void reverseAll(int AIKod, qint64 AId)
{
    CarHrkBundle(AId, AIKod).combine();
    KasHrkBundle(AId, AIKod).combine();
    BanHrkBundle(AId, AIKod).combine();
    Islem islem;
    islem.deleteById(AId);
    requireOk(islem, QStringLiteral("İşlem kaydı silinemedi."));
}

} // namespace

void CariHesapIslemlerCRUD::doTahsilatSaveLinks(const PostingArgs &a)
{
    const bool tahsilat = a.IKod == IslemKodu::CariTahsilat;
    const QString counterAck = a.ACarAd + QStringLiteral(" - ") + a.AAck;
    CarHrkBundle car(a.AId, a.IKod);
    KasHrkBundle kas(a.AId, a.IKod);
    BanHrkBundle ban(a.AId, a.IKod);
    if (tahsilat)
        credit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    else
        debit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    car.combine();
    // Cash and bank are combined even without a row, so a changed counter-account type
    // takes the old counter row away.
    if (a.edKht == 0) {
        if (tahsilat)
            debit(kas, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(kas, a, a.edKhk, a.ATutar, counterAck);
    }
    kas.combine();
    if (a.edKht == 1) {
        if (tahsilat)
            debit(ban, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(ban, a, a.edKhk, a.ATutar, counterAck);
    }
    ban.combine();
}

void CariHesapIslemlerCRUD::doBorclandirSaveLinks(const PostingArgs &a)
{
    postOne<CarHrkBundle>(a, a.IKod == IslemKodu::Borclandir);
}

void CariHesapIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<CarHrkBundle>(a);
}

void CariHesapIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmCariIslem>(AIKod, AId);
}

void KasaIslemlerCRUD::doTahsilatSaveLinks(const PostingArgs &a)
{
    postOne<KasHrkBundle>(a, true);
}

void KasaIslemlerCRUD::doOdemeSaveLinks(const PostingArgs &a)
{
    postOne<KasHrkBundle>(a, false);
}

void KasaIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<KasHrkBundle>(a);
}

void KasaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmKasaIslem>(AIKod, AId);
}

void BankaIslemlerCRUD::doYatanSaveLinks(const PostingArgs &a)
{
    postOne<BanHrkBundle>(a, true);
}

void BankaIslemlerCRUD::doCekilenSaveLinks(const PostingArgs &a)
{
    postOne<BanHrkBundle>(a, false);
}

void BankaIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<BanHrkBundle>(a);
}

void BankaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmBankaIslem>(AIKod, AId);
}

bool postOperation(const PostingArgs &a)
{
    switch (a.IKod) {
    case IslemKodu::CariTahsilat:
    case IslemKodu::CariOdeme:
        CariHesapIslemlerCRUD::doTahsilatSaveLinks(a);
        return true;
    case IslemKodu::Borclandir:
    case IslemKodu::Alacaklandir:
        CariHesapIslemlerCRUD::doBorclandirSaveLinks(a);
        return true;
    case IslemKodu::CariVirman:
        CariHesapIslemlerCRUD::doVirmanSaveLinks(a);
        return true;
    case IslemKodu::KasaTahsilat:
        KasaIslemlerCRUD::doTahsilatSaveLinks(a);
        return true;
    case IslemKodu::KasaOdeme:
        KasaIslemlerCRUD::doOdemeSaveLinks(a);
        return true;
    case IslemKodu::KasaDegisim:
        KasaIslemlerCRUD::doVirmanSaveLinks(a);
        return true;
    case IslemKodu::BankaYatan:
        BankaIslemlerCRUD::doYatanSaveLinks(a);
        return true;
    case IslemKodu::BankaCekilen:
        BankaIslemlerCRUD::doCekilenSaveLinks(a);
        return true;
    case IslemKodu::BankaVirman:
        BankaIslemlerCRUD::doVirmanSaveLinks(a);
        return true;
    default:
        return false;
    }
}

bool deleteOperation(int code, qint64 id, const NotifyCallback &callback)
{
    if (!AskYesNo(QStringLiteral("Bu hesabı silmek istediğinizden emin misiniz?")))
        return false;
    const IslemModulu module = islemModulu(code);
    if (module == IslemModulu::Yok) {
        ShowError(QStringLiteral("Silinecek işlem türü bilinmiyor"));
        return false;
    }
    const bool deleted = runUnit([&] {
        switch (module) {
        case IslemModulu::Cari:
            CariHesapIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Kasa:
            KasaIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Banka:
            BankaIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Yok:
            break;
        }
    });
    if (deleted && callback)
        callback(nullptr);
    return deleted;
}

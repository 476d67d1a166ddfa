#include "posting/IslemKaydi.h"

#include "codes/IslemKodlari.h"
#include "convert/C2C2CLogic.h"
#include "convert/MetaMetni.h"
#include "data/DM.h"
#include "data/DbError.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/WriteUnit.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TOdmIslem> islemModeli(int code)
{
    switch (islemModulu(code)) {
    case IslemModulu::Cari:
        return std::make_unique<TOdmCariIslem>();
    case IslemModulu::Kasa:
        return std::make_unique<TOdmKasaIslem>();
    case IslemModulu::Banka:
        return std::make_unique<TOdmBankaIslem>();
    case IslemModulu::Yok:
        break;
    }
    return nullptr;
}

} // namespace

namespace {

const QString kSaveAgain =
    u"Telefondaki kayıt yarım kalmış olabilir; yeniden kaydetmek (F2) işlemi tamamlar. "
    u"Kaydetmeden çıkarsanız yarım kalan işlem telefondan kaldırılır."_s;
const QString kChangeAgain =
    u"Telefondaki kayıt yarım kalmış olabilir; yeniden kaydetmek (F2) işlemi tamamlar. "
    u"Kaydetmeden çıkarsanız işlem telefonda değişiklikten önceki hâline döndürülür."_s;

// "05.01.2013 Cari Tahsilat, C1, 100": what the user recognises the operation by.
QString tarif(TOdmIslem &islem, int ikod)
{
    return u"%1 %2, %3, %4"_s.arg(islem.getDate().toString(u"dd.MM.yyyy"_s), IslemTuruAdi(ikod), islem.Kodu(),
                                  ParaSql(islem.Tutar()));
}

// Whether record `id` holds what a save wrote: how a change whose commit was cut off is told
// (the token is there before and after it).
bool kayitTutuyor(TOdmIslem &islem, qint64 id, const KayitAlanlari &a, const QString &meta,
                  const QDate &tarih, const QTime &saat)
{
    if (!islem.GetById(id))
        return false;
    return islem.Zaman() == K::TarihSaatSql(tarih, saat) && islem.Kodu() == a.kod && islem.Ack() == a.ack &&
           islem.KarsiHesapKodu() == a.khk && islem.KarsiHesapTuru() == a.kht && islem.Meta() == meta &&
           islem.Tutar() == a.tutar.roundedToCents();
}

} // namespace

bool kaydetVeIsle(TOdmIslem &islem, int ikod, const KayitAlanlari &alanlar, const QDate &tarih,
                  const QTime &saat, qint64 existingId, const std::function<void(qint64)> &post, qint64 *id,
                  KayitDurumu *durum, const std::function<void()> &before)
{
    const bool phone = DM().DbType == Backend::Phone;
    // A record an earlier failed attempt wrote is changed, not added again.
    const qint64 start = existingId > 0 ? existingId : (durum ? durum->id : 0);
    *id = start;
    // The token of earlier attempts, else the one the text brings; a change that knows none keeps
    // the stored record's (read inside the unit), and anything else gets a new one.
    QString jeton = durum ? durum->jeton : QString();
    if (jeton.isEmpty())
        jeton = metaMetniOku(alanlar.meta).jeton;
    if (jeton.isEmpty() && start <= 0)
        jeton = yeniJeton();
    if (durum)
        durum->jeton = jeton;
    QString meta;
    bool degisiklik = false; // the record existed before this unit's write
    CommitCheck check;
    check.isInBook = [&] {
        const qint64 found = islem.findByJeton(jeton);
        if (found <= 0)
            return false;
        if (degisiklik)
            return kayitTutuyor(islem, found, alanlar, meta, tarih, saat);
        *id = found;
        return true;
    };
    check.notSavedHint = u"Fiş açık duruyor; yeniden kaydedebilirsiniz (F2)."_s;
    check.unknownHint =
        u"Sunucu yeniden cevap verdiğinde kaydetmek (F2) önce işlemin kayıtta olup olmadığına "
        u"bakar; işlem iki kez yazılmaz."_s;
    const bool saved = runUnit(
        [&] {
            // A retry after a lock conflict starts from what the rolled-back attempt started from.
            *id = start;
            if (before)
                before();
            if (*id <= 0 && durum && durum->belirsizEkleme) {
                // An earlier attempt's insert may have been done: find it before adding another.
                *id = islem.findByJeton(jeton);
                durum->belirsizEkleme = false;
                if (*id > 0)
                    durum->id = *id;
            }
            if (jeton.isEmpty() && *id > 0 && islem.GetById(*id))
                jeton = metaMetniOku(islem.Meta()).jeton;
            if (jeton.isEmpty())
                jeton = yeniJeton();
            if (durum)
                durum->jeton = jeton;
            meta = metaMetniYaz(alanlar.meta, jeton);
            degisiklik = *id > 0;
            if (*id > 0) {
                requireStep(islem.KayitDuzelt(*id, alanlar.kht, alanlar.kod, alanlar.ack, alanlar.khk, meta,
                                              tarih, saat, alanlar.tutar),
                            u"İşlem kaydı değiştirilemedi; işlem kaydedilmedi."_s);
            } else {
                try {
                    *id = islem.KayitEkle(ikod, alanlar.kht, alanlar.kod, alanlar.ack, alanlar.khk, meta,
                                          tarih, saat, alanlar.tutar);
                } catch (const LinkError &e) {
                    if (durum && e.mayHaveRun())
                        durum->belirsizEkleme = true;
                    throw;
                }
                requireStep(*id > 0, u"İşlem kaydı eklenemedi; işlem kaydedilmedi."_s);
                if (durum && phone)
                    durum->id = *id;
            }
            post(*id);
        },
        existingId > 0 ? kChangeAgain : kSaveAgain, &check);
    if (durum) {
        if (!phone) {
            // The transaction took everything back, or committed it: the next attempt starts
            // afresh with the same token. After a commit cut off it looks the new record up
            // first: when the outcome was not known, and also when the book said "not saved" (a
            // commit still under way in the network could arrive after the look).
            KayitDurumu sonraki;
            sonraki.id = durum->id;
            sonraki.jeton = durum->jeton;
            sonraki.belirsizEkleme = (check.result == CommitCheck::Result::Unknown ||
                                      check.result == CommitCheck::Result::NotSaved) &&
                                     sonraki.id <= 0;
            *durum = sonraki;
        }
        durum->yarim = phone && !saved;
    }
    return saved;
}

bool yarimKaydiKaldir(int ikod, KayitDurumu &durum)
{
    const std::unique_ptr<TOdmIslem> islem = islemModeli(ikod);
    if (!islem)
        return false;
    qint64 id = durum.id;
    QString what;
    const bool removed = runUnit(
        [&] {
            if (id <= 0 && durum.belirsizEkleme)
                id = islem->findByJeton(durum.jeton);
            if (id <= 0)
                return;
            // What the user will enter again, as the record holds it.
            if (islem->GetById(id))
                what = tarif(*islem, ikod);
            reverseOperation(ikod, id, &durum.kartlar);
        },
        u"Yarım kalan işlem telefondan kaldırılamadı. Telefon yeniden bağlandığında "
        u"\"veza-admin check phone:%1:%2 --fix\" yarım kalanı kaldırır."_s.arg(DM().gServerIP,
                                                                               DM().gServerPort));
    if (!removed)
        return false;
    durum = KayitDurumu();
    if (id > 0)
        ShowInfo(u"Kaydedilemeyen işlem telefondan kaldırıldı: "_s + what + u". İşlemi yeniden girin."_s);
    return true;
}

PostingArgs kayittakiPosting(TOdmIslem &islem, bool *amountsKnown)
{
    PostingArgs a;
    a.AId = islem.Id();
    a.IKod = islem.IKod();
    a.zaman = islem.Zaman();
    a.ATutar = islem.Tutar();
    a.ACarKod = islem.Kodu();
    a.AAck = islem.Ack();
    a.edKhk = islem.KarsiHesapKodu();
    // Cash and bank vouchers store 21 and post 0; the rule of their codes does not look at it.
    a.edKht = islem.KarsiHesapTuru();
    a.ASonuc = a.ATutar;
    if (amountsKnown)
        *amountsKnown = true;
    // The save token alone is no conversion.
    const QString meta = metaMetniOku(islem.Meta()).cevrim;
    if (!meta.isEmpty()) {
        C2C2CLogic panel;
        if (panel.LoadFromMeta(meta))
            a.ASonuc = panel.Sonuc();
        else if (amountsKnown)
            *amountsKnown = false;
    }
    return a;
}

KayitliIslem kayittakiIslem(TOdmIslem &islem)
{
    KayitliIslem k;
    k.alanlar = {islem.KarsiHesapTuru(), islem.Kodu(), islem.Ack(),
                 islem.KarsiHesapKodu(), islem.Meta(), islem.Tutar()};
    k.tarih = islem.getDate();
    k.saat = islem.getTime();
    k.posting = kayittakiPosting(islem);
    return k;
}

bool yarimDegisikligiGeriAl(int ikod, qint64 id, const KayitliIslem &eski, KayitDurumu &durum)
{
    const std::unique_ptr<TOdmIslem> islem = islemModeli(ikod);
    if (!islem || id <= 0)
        return false;
    const KayitAlanlari &v = eski.alanlar;
    QString what;
    const bool restored = runUnit(
        [&] {
            requireStep(
                islem->KayitDuzelt(id, v.kht, v.kod, v.ack, v.khk, v.meta, eski.tarih, eski.saat, v.tutar),
                u"İşlem kaydı değiştirilemedi."_s);
            PostingArgs a = eski.posting;
            a.AId = id;
            a.IKod = ikod;
            a.dokunulan = &durum.kartlar;
            requireStep(postOperation(a), u"Bilinmeyen işlem kodu: %1"_s.arg(ikod));
            if (islem->GetById(id))
                what = tarif(*islem, ikod);
        },
        u"Yarım kalan değişiklik telefonda geri alınamadı. Telefon yeniden bağlandığında işlemi "
        u"İşlem Ara'dan açıp yeniden kaydetmek onu tamamlar."_s);
    if (!restored)
        return false;
    durum = KayitDurumu();
    ShowInfo(
        u"Kaydedilemeyen değişiklik geri alındı; işlem telefonda değişiklikten önceki hâliyle duruyor: "_s +
        what + u'.');
    return true;
}

qint64 islemKaydet(const IslemKaydi &kayit, qint64 existingId, KayitDurumu *durum)
{
    PostingArgs a = kayit.posting;
    a.zaman = K::TarihSaatSql(kayit.tarih, kayit.saat);
    const std::unique_ptr<TOdmIslem> islem = islemModeli(a.IKod);
    if (!islem) {
        ShowError(u"Bilinmeyen işlem kodu: %1"_s.arg(a.IKod));
        return -1;
    }
    const KayitAlanlari alanlar{kayit.kht, a.ACarKod, a.AAck, a.edKhk, kayit.meta, a.ATutar};
    qint64 id = 0;
    // On Firebird a record without an id of its own is inserted in the posting's own unit (unless
    // a commit cut off may have left it, whose movements the posting then finds).
    const bool yeni = DM().DbType == Backend::Firebird && existingId <= 0 &&
                      (!durum || (durum->id <= 0 && !durum->belirsizEkleme));
    const bool ok = kaydetVeIsle(
        *islem, a.IKod, alanlar, kayit.tarih, kayit.saat, existingId,
        [&](qint64 recordId) {
            a.AId = recordId;
            a.yeniKayit = yeni;
            a.dokunulan = durum ? &durum->kartlar : nullptr;
            requireStep(postOperation(a), u"Bilinmeyen işlem kodu: %1"_s.arg(a.IKod));
        },
        &id, durum);
    return ok ? id : -1;
}

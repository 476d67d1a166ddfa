/*
 * Lists the current accounts: code, name, balance, currency, phone and e-mail. It offers the
 * statement, change, delete and the five operation kinds for the chosen row. The base list drives
 * the grid and the buttons. This subclass supplies the column set and the TOdmCariKartlar model,
 * and routes each request to ActCari. Every request passes callBack(), so the list hears when the
 * opened screen has changed something. sendSms builds the balance reminder from the phone, balance
 * and currency that the list model currently yields.
 */
#include "accounts/TfCariKartlar.h"

#include "accounts/ActCari.h"
#include "accounts/Hatirlatma.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmCariKartlar.h"

using namespace Qt::StringLiterals;

TfCariKartlar::TfCariKartlar(QWidget *parent)
    : TfKartListesi(Tanim{u"Cari Hesaplar"_s,
                          {{u"CARKOD"_s, u"KOD"_s},
                           {u"ADI"_s, u"CARİ HESAP ADI"_s},
                           {u"BAKIYE"_s, u"BAKİYE"_s},
                           {u"PB"_s, u"PB"_s},
                           {u"TELEFON"_s, u"TELEFON"_s},
                           {u"EPOSTA"_s, u"EPOSTA"_s}},
                          0,
                          u"Hesap Extresi"_s,
                          u"Hesabı Değiştir"_s,
                          u"Hesabı Sil"_s,
                          {{u"Tahsilat"_s, IslemKodu::CariTahsilat},
                           {u"Ödeme"_s, IslemKodu::CariOdeme},
                           {u"Borçlandır"_s, IslemKodu::Borclandir},
                           {u"Alacaklandır"_s, IslemKodu::Alacaklandir},
                           {u"Virman"_s, IslemKodu::CariVirman}},
                          true,
                          u"Aranacak Kelime"_s,
                          u"cari kartlar callback executed"_s,
                          false},
                    std::make_unique<TOdmCariKartlar>(), parent)
{
}

void TfCariKartlar::openEditor(qint64 id, ScreenMode mode)
{
    // Add ignores the id. Any mode other than Add or View opens the card for change.
    if (mode == ScreenMode::Add)
        ActCari::KartEkle(callBack());
    else if (mode == ScreenMode::View)
        ActCari::KartGoster(id, callBack());
    else
        ActCari::KartEdit(id, callBack());
}

void TfCariKartlar::openExtre(qint64 id)
{
    ActCari::Extre(id, callBack());
}

void TfCariKartlar::deleteCard(qint64 id)
{
    ActCari::KartDelete(id, callBack());
}

void TfCariKartlar::sendSms()
{
    // The cast assumes model() yields the TOdmCariKartlar handed to the base constructor.
    auto *m = static_cast<TOdmCariKartlar *>(model());
    Hatirlatma::smsPenceresi(m->Telefon(), Hatirlatma::bakiyeMesaji(m->Bakiye(), m->ParaBirimi()));
}

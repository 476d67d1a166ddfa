/*
 * Configures the shared card list for bank accounts: its columns, button captions, three bank
 * voucher kinds and a bank card model. The overrides open the bank card editor or the bank
 * statement, or run the shared delete rule on a fresh model.
 */
#include "accounts/TfBankaKartlar.h"

#include "accounts/ActBanka.h"
#include "accounts/KartSilme.h"
#include "accounts/TfBankaKart.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmBankaKartlar.h"

using namespace Qt::StringLiterals;

TfBankaKartlar::TfBankaKartlar(QWidget *parent)
    : TfKartListesi(Tanim{u"Banka Hesapları"_s,
                          {{u"BANKOD"_s, u"BANKAKODU"_s},
                           {u"ADI"_s, u"ADI"_s},
                           {u"BAKIYE"_s, u"BAKİYE"_s},
                           {u"PB"_s, u"P.B."_s},
                           {u"HSNO"_s, u"HESAP NUMARASI"_s}},
                          0,
                          u"Hesap Extresi"_s,
                          u"Değiştir"_s,
                          u"Sil"_s,
                          {{u"Yatırılan"_s, IslemKodu::BankaYatan},
                           {u"Çekilen"_s, IslemKodu::BankaCekilen},
                           {u"Virman"_s, IslemKodu::BankaVirman}},
                          false,
                          QString(),
                          u"banka kartlar callback executed"_s,
                          true},
                    std::make_unique<TOdmBankaKartlar>(), parent)
{
}

void TfBankaKartlar::openEditor(qint64 id, ScreenMode mode)
{
    // Docked before loading, so the load already finds the editor on the screen stack.
    auto *screen = new TfBankaKart;
    dockScreen(screen);
    screen->doLoad(id, mode, callBack());
}

void TfBankaKartlar::openExtre(qint64 id)
{
    ActBanka::Extre(id, callBack());
}

void TfBankaKartlar::deleteCard(qint64 id)
{
    // A fresh model each time, as the delete rule expects.
    TOdmBankaKartlar m;
    KartSilme::calistir(m, id, callBack());
}

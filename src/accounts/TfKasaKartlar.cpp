/*
 * A list screen of cash boxes, built on TfKartListesi with the column set, action captions and
 * three voucher kinds passed to its constructor. The three overrides answer the list's actions:
 * opening a row in a TfKasaKart editor, showing its statement through ActKasa, and deleting it
 * through KartSilme. Each passes on the list's own callBack().
 */
#include "accounts/TfKasaKartlar.h"

#include "accounts/ActKasa.h"
#include "accounts/KartSilme.h"
#include "accounts/TfKasaKart.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmKasaKartlar.h"

using namespace Qt::StringLiterals;

TfKasaKartlar::TfKasaKartlar(QWidget *parent)
    : TfKartListesi(Tanim{u"Kasa Hesapları"_s,
                          {{u"SIRA"_s, u"SIRA"_s},
                           {u"KASKOD"_s, u"KASAKODU"_s},
                           {u"ADI"_s, u"ADI"_s},
                           {u"BAKIYE"_s, u"BAKIYE"_s},
                           {u"PB"_s, u"P.B."_s}},
                          1,
                          u"Kasa Defteri"_s,
                          u"Değiştir"_s,
                          u"Sil"_s,
                          {{u"Tahsilat"_s, IslemKodu::KasaTahsilat},
                           {u"Ödeme"_s, IslemKodu::KasaOdeme},
                           {u"Aktarım"_s, IslemKodu::KasaDegisim}},
                          false,
                          QString(),
                          u"kasa kartlar callback executed"_s,
                          true},
                    std::make_unique<TOdmKasaKartlar>(), parent)
{
}

void TfKasaKartlar::openEditor(qint64 id, ScreenMode mode)
{
    // The editor is docked first and only then loaded with the row id and mode.
    auto *screen = new TfKasaKart;
    dockScreen(screen);
    screen->doLoad(id, mode, callBack());
}

void TfKasaKartlar::openExtre(qint64 id)
{
    ActKasa::Extre(id, callBack());
}

void TfKasaKartlar::deleteCard(qint64 id)
{
    // A separate TOdmKasaKartlar, not the list's own, is made for each deletion and lives only for
    // this call.
    TOdmKasaKartlar m;
    KartSilme::calistir(m, id, callBack());
}

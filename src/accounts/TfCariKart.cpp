/*
 * The current-account card form, built on TfHesapKart. The constructor lays out the fields: code
 * and name, e-mail and phone, currency, and a read-only balance. It then adds a statement button
 * and one button for each operation kind. The base class runs loading and saving and calls
 * newModel, fillOwnFields, insertCard and updateCard at its own points. Each of these casts the
 * base model to TOdmCariKartlar, so each depends on that model having come from newModel. The
 * button lambdas read FId when clicked, so they act on whichever card is loaded at that moment.
 */
#include "accounts/TfCariKart.h"

#include "accounts/ActCari.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmCariKartlar.h"
#include "shell/LengthLimit.h"
#include "vouchers/VoucherOpener.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TfCariKart::TfCariKart(QWidget *parent)
    : TfHesapKart(Tanim{u"Cari Hesap Kartı"_s, u"Cari Hesap Ekle"_s, u"Cari Hesap Değiştir"_s,
                        u"Cari Hesap İncele"_s, u"Cari Hesap Kodu :"_s, u"Cari Hesap Adı :"_s,
                        u"cari kart callback executed"_s, true},
                  parent)
{
    addKodAdi();
    edEposta = new QLineEdit;
    addRow(u"e-posta :"_s, edEposta, u"edEposta"_s);
    edTelefon = new QLineEdit;
    addRow(u"Telefon :"_s, edTelefon, u"edTelefon"_s);
    // The allowed length comes from the named column of the card table. Each limit call builds a
    // fresh model through newModel to look that table up.
    limit(edEposta, u"EPOSTA"_s, u"e-posta"_s);
    limit(edTelefon, u"TELEFON"_s, u"Telefon"_s);
    addPB();
    addBakiye();

    addRightButton(u"Hesap Extresi"_s, [this] { ActCari::Extre(FId, callBack()); });
    const std::pair<QString, int> islemler[] = {{u"Tahsilat"_s, IslemKodu::CariTahsilat},
                                                {u"Ödeme"_s, IslemKodu::CariOdeme},
                                                {u"Borçlandır"_s, IslemKodu::Borclandir},
                                                {u"Alacaklandır"_s, IslemKodu::Alacaklandir},
                                                {u"Virman"_s, IslemKodu::CariVirman}};
    // Each button captures its own operation code by value. The card id is read from FId only when
    // the button is clicked.
    for (const auto &[caption, code] : islemler)
        addRightButton(caption, [this, code] { newVoucher(FId, code, callBack()); });
}

std::unique_ptr<TOdmKartlar> TfCariKart::newModel() const
{
    return std::make_unique<TOdmCariKartlar>();
}

void TfCariKart::fillOwnFields(TOdmKartlar &model)
{
    // The cast holds because the base passes the model it just made with newModel.
    auto &m = static_cast<TOdmCariKartlar &>(model);
    LengthLimit::setText(edEposta, m.Eposta());
    LengthLimit::setText(edTelefon, m.Telefon());
}

qint64 TfCariKart::insertCard(TOdmKartlar &model)
{
    // This returns the new card's id. The base counts the save as done only when the unit succeeds
    // and this id is above zero.
    return static_cast<TOdmCariKartlar &>(model).KayitEkle(edKod->text(), edAdi->text(), edEposta->text(),
                                                           edTelefon->text(), edPB->currentText());
}

bool TfCariKart::updateCard(TOdmKartlar &model)
{
    // A false result here makes the base's requireStep fail the write unit, so nothing is saved.
    return static_cast<TOdmCariKartlar &>(model).KayitDuzelt(
        FId, edKod->text(), edAdi->text(), edEposta->text(), edTelefon->text(), edPB->currentText());
}

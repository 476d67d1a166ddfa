/*
 * Builds the cash-box card on the shared editor: code and name, currency, display order and
 * balance rows, then buttons for the cash book and three cash operations. The model hooks cast to
 * TOdmKasaKartlar, which newModel creates, and pass the order to the store along with the shared
 * fields.
 */
#include "accounts/TfKasaKart.h"

#include "accounts/ActKasa.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmKasaKartlar.h"
#include "vouchers/VoucherOpener.h"

#include "data/Messages.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TfKasaKart::TfKasaKart(QWidget *parent)
    : TfHesapKart(Tanim{u"Kasa Kartı"_s, u"Kasa Kartı Ekle"_s, u"Kasa Kartı Değiştir"_s,
                        u"Kasa Kartı İncele"_s, u"Kasa Kodu"_s, u"Kasa Adı:"_s,
                        u"kasa kart callback executed"_s, false},
                  parent)
{
    addKodAdi();
    addPB();
    edSiraNo = new QLineEdit;
    // The order is a small integer in the book: nothing else can be typed into it.
    edSiraNo->setValidator(new QIntValidator(0, 32767, edSiraNo));
    addRow(u"Sıra No:"_s, edSiraNo, u"edSiraNo"_s);
    addBakiye();

    // The buttons read FId when clicked, not when built, so they act on whichever card doLoad
    // loaded.
    addRightButton(u"Kasa Defteri"_s, [this] { ActKasa::Extre(FId, callBack()); });
    const std::pair<QString, int> islemler[] = {{u"Tahsilat"_s, IslemKodu::KasaTahsilat},
                                                {u"Ödeme"_s, IslemKodu::KasaOdeme},
                                                {u"Aktarım"_s, IslemKodu::KasaDegisim}};
    // Each button captures its own operation code by value.
    for (const auto &[caption, code] : islemler)
        addRightButton(caption, [this, code] { newVoucher(FId, code, callBack()); });
}

std::unique_ptr<TOdmKartlar> TfKasaKart::newModel() const
{
    return std::make_unique<TOdmKasaKartlar>();
}

void TfKasaKart::fillOwnFields(TOdmKartlar &model)
{
    // The cast holds only because newModel returns a TOdmKasaKartlar.
    edSiraNo->setText(QString::number(static_cast<TOdmKasaKartlar &>(model).Sira()));
}

void TfKasaKart::newCardDefaults()
{
    edSiraNo->setText(u"99"_s);
}

// Text is trimmed, so " 12 " passes, while "-1", "40000" or "abc" fail. On failure the field takes
// the focus and the result of ShowError is returned.
bool TfKasaKart::validateOwnFields()
{
    bool ok = false;
    const int sira = edSiraNo->text().trimmed().toInt(&ok);
    if (ok && sira >= 0 && sira <= 32767)
        return true;
    edSiraNo->setFocus();
    return ShowError(u"Sıra No 0 ile 32767 arasında bir tam sayı olmalıdır."_s);
}

qint64 TfKasaKart::insertCard(TOdmKartlar &model)
{
    // The order goes to the store as the field's text, not as the parsed number.
    return static_cast<TOdmKasaKartlar &>(model).KayitEkle(edKod->text(), edAdi->text(), edPB->currentText(),
                                                           edSiraNo->text());
}

bool TfKasaKart::updateCard(TOdmKartlar &model)
{
    return static_cast<TOdmKasaKartlar &>(model).KayitDuzelt(FId, edKod->text(), edAdi->text(),
                                                             edPB->currentText(), edSiraNo->text());
}

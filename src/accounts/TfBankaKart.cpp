/*
 * Builds the bank account card editor on the shared account card form: code and name, the account
 * number limited to the HSNO field length, currency and balance, plus right-hand buttons for the
 * statement and for three bank voucher kinds. The overrides supply a bank card model and carry the
 * account number through loading, insert and update.
 */
#include "accounts/TfBankaKart.h"

#include "accounts/ActBanka.h"
#include "codes/IslemKodlari.h"
#include "ledger/TOdmBankaKartlar.h"
#include "shell/LengthLimit.h"
#include "vouchers/VoucherOpener.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TfBankaKart::TfBankaKart(QWidget *parent)
    : TfHesapKart(Tanim{u"Banka Hesap Kartı"_s, u"Banka Hesabı Ekle"_s, u"Banka Hesabı Değiştir"_s,
                        u"Banka Hesabı İncele"_s, u"Banka Kodu"_s, u"Banka Adı:"_s,
                        u"banka kart callback executed"_s, false},
                  parent)
{
    addKodAdi();
    edHsNo = new QLineEdit;
    addRow(u"Hesap No:"_s, edHsNo, u"edHsNo"_s);
    limit(edHsNo, u"HSNO"_s, u"Hesap No"_s);
    addPB();
    addBakiye();

    // The lambdas read FId when clicked, so they act on whichever card is loaded by then.
    addRightButton(u"Hesap Extresi"_s, [this] { ActBanka::Extre(FId, callBack()); });
    const std::pair<QString, int> islemler[] = {{u"Yatırılan"_s, IslemKodu::BankaYatan},
                                                {u"Çekilen"_s, IslemKodu::BankaCekilen},
                                                {u"Virman"_s, IslemKodu::BankaVirman}};
    for (const auto &[caption, code] : islemler)
        addRightButton(caption, [this, code] { newVoucher(FId, code, callBack()); });
}

std::unique_ptr<TOdmKartlar> TfBankaKart::newModel() const
{
    return std::make_unique<TOdmBankaKartlar>();
}

void TfBankaKart::fillOwnFields(TOdmKartlar &model)
{
    LengthLimit::setText(edHsNo, static_cast<TOdmBankaKartlar &>(model).HesapNo());
}

qint64 TfBankaKart::insertCard(TOdmKartlar &model)
{
    // The static_cast holds because the model comes from newModel.
    return static_cast<TOdmBankaKartlar &>(model).KayitEkle(edKod->text(), edAdi->text(), edPB->currentText(),
                                                            edHsNo->text());
}

bool TfBankaKart::updateCard(TOdmKartlar &model)
{
    return static_cast<TOdmBankaKartlar &>(model).KayitDuzelt(FId, edKod->text(), edAdi->text(),
                                                              edPB->currentText(), edHsNo->text());
}

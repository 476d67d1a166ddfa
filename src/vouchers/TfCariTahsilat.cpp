/*
 * Builds the collection or payment voucher whose amount comes from a cash box or a bank account
 * and lands on a current account, and keeps the currency labels and the conversion panel in step
 * with the chosen counter-account. setCurrencies sets the current account's currency first and
 * then calls setFromPB, which reads the chosen cash box or bank card, so the panel has both codes
 * before showConversion runs. The counter-account's kind decides which card table counterCardFound
 * checks. The receipt button produces a report only once the operation has a saved id.
 */
#include "vouchers/TfCariTahsilat.h"

#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "ledger/TOdmCariIslem.h"
#include "posting/IslemlerCRUD.h"
#include "print/MakbuzReport.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
#include "shell/MoneyEdit.h"
#include "tools/ReportDialogs.h"
#include "vouchers/TfC2C2C.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfCariTahsilat::TfCariTahsilat(QWidget *parent) : TfKarsiHesapliFis(parent)
{
    setObjectName(u"TfCariTahsilat"_s);
    // lbToPB2 repeats the current account's currency inside the account group, while lbToPB stays
    // beside the converted result.
    lbToPB2 = new QLabel(body());
    lbToPB2->setObjectName(u"lbToPB2"_s);
    btMakbuz = new QPushButton(u"Makbuz Yazdır"_s, hdrPnl);
    btMakbuz->setObjectName(u"btMakbuz"_s);
    btMakbuz->setMinimumSize(110, 58);
    btMakbuz->setFocusPolicy(Qt::NoFocus);
    addHeaderWidget(btMakbuz, HeaderSide::Right);
    connect(btMakbuz, &QPushButton::clicked, this, &TfCariTahsilat::btMakbuzClick);
    {
        // The lists are filled by doLoad, not while the screen is built.
        const QSignalBlocker quiet(edKht);
        // Each item carries its KarsiHesapTuru value as item data, so only Kasa and Banka can be
        // chosen here.
        edKht->addItem(u"Nakit / Kredi Kartı"_s, KarsiHesapTuru::Kasa);
        edKht->addItem(u"Banka Hesabı"_s, KarsiHesapTuru::Banka);
    }
    lbKhk->setText(u"Kasa Kodu :"_s);

    auto *cari = new QGroupBox(body());
    auto *g1 = new QGridLayout(cari);
    g1->addWidget(captionFor(u"Cari Hesap Kodu :"_s, edCarKod, cari), 0, 0);
    g1->addWidget(edCarKod, 0, 1, 1, 2);
    g1->addWidget(captionFor(u"Cari Hesap Adı :"_s, edAdi, cari), 1, 0);
    g1->addWidget(edAdi, 1, 1, 1, 2);
    // No buddy is given: the currency is a label and not an input, so the caption sets no
    // accessible name.
    g1->addWidget(captionFor(u"Cari Hesap Para Birimi :"_s, nullptr, cari), 2, 0);
    g1->addWidget(lbToPB2, 2, 1, 1, 2);
    // Row 3 shows the converted result in the current account's currency, with lbCCC as its
    // caption.
    g1->addWidget(lbCCC, 3, 0);
    g1->addWidget(edSonuc, 3, 1);
    g1->addWidget(lbToPB, 3, 2);
    g1->setColumnStretch(1, 1);

    auto *arac = new QGroupBox(body());
    auto *g2 = new QGridLayout(arac);
    g2->addWidget(captionFor(u"Ödeme Aracı :"_s, edKht, arac), 0, 0);
    g2->addWidget(edKht, 0, 1, 1, 2);
    g2->addWidget(lbKhk, 1, 0);
    g2->addWidget(edKhk, 1, 1, 1, 2);
    g2->addWidget(edKhAdi, 2, 1, 1, 2);
    g2->addWidget(captionFor(u"Tutar :"_s, edTutar, arac), 3, 0);
    g2->addWidget(edTutar, 3, 1);
    g2->addWidget(lbFromPB, 3, 2);
    g2->setColumnStretch(1, 1);

    auto *ack = new QGroupBox(body());
    auto *g3 = new QGridLayout(ack);
    addAckAndTime(g3, 0, u"Açıklama :"_s, u"İşlem Zamanı :"_s);
    g3->setColumnStretch(1, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(cari);
    left->addWidget(arac);
    left->addWidget(ack);
    left->addStretch(1);
    placePanel(left);

    // The tab order runs through the editable fields only; the account code and name are read-only
    // and are left out.
    setTabOrder(edKht, edKhk);
    setTabOrder(edKhk, edTutar);
    setTabOrder(edTutar, edAck);
    setTabOrder(edAck, edTarih);
    setTabOrder(edTarih, edSaat);
}

void TfCariTahsilat::setToPB(const QString &APb)
{
    // Both labels and the panel take the same code, and setTitle is called after each code change
    // so the panel's title follows the new code.
    lbToPB->setText(APb);
    lbToPB2->setText(APb);
    fC2C2C1->setToPB(APb);
    fC2C2C1->setTitle();
}

void TfCariTahsilat::setFromPB()
{
    const QString code = edKhk->currentText();
    const int kht = khtValue();
    // Only a cash box or a bank has a card to read. For any other kind, the label keeps its
    // earlier currency and name, and the panel takes that currency.
    if (kht == KarsiHesapTuru::Kasa || kht == KarsiHesapTuru::Banka) {
        const CardInfo card =
            readCard(kht == KarsiHesapTuru::Kasa ? CardKind::Kasa : CardKind::Banka, 0, code);
        lbFromPB->setText(card.pb);
        edKhAdi->setText(card.adi);
    }
    // A cash box coded like its currency needs no second code beside the amount.
    lbFromPB->setVisible(code != lbFromPB->text());
    // The panel's from code is read back from the label, so it holds the card's currency, or the
    // earlier currency when no card was read.
    fC2C2C1->setFromPB(lbFromPB->text());
    fC2C2C1->setTitle();
    // showConversion comes last, after both the to code and the from code are in place.
    showConversion();
}

void TfCariTahsilat::setCurrencies(const QString &ownPB)
{
    // The to currency is set before the from currency because setFromPB ends in showConversion,
    // which must then see both codes.
    setToPB(ownPB);
    // Worked example: with a 100-character ACK column and a 20-character account name, the
    // description is narrowed to 100 - 20 - 3 = 77 characters, the 3 being the " - " between them.
    setFromPB();
    // The cash box's or bank's row gets "name - description": the description leaves room for
    // the account's name, so the whole of it fits that row.
    LengthLimit::narrow(edAck,
                        CreateScript::textLength(u"kashrk"_s, u"ACK"_s) - int(edAdi->text().size()) - 3);
}

bool TfCariTahsilat::counterCardFound(CardKind *kind)
{
    const int kht = khtValue();
    // Any other kind has no card to check here, so it passes.
    if (kht != KarsiHesapTuru::Kasa && kht != KarsiHesapTuru::Banka)
        return true;
    *kind = kht == KarsiHesapTuru::Kasa ? CardKind::Kasa : CardKind::Banka;
    return readCard(*kind, 0, edKhk->currentText()).found;
}

TOdmIslem *TfCariTahsilat::newIslemModel() const
{
    return new TOdmCariIslem;
}

QString TfCariTahsilat::notSavedText()
{
    return u"Makbuz kaydedilmiş bir tahsilat ya da ödeme için yazdırılır. Önce fişi kaydediniz."_s;
}

std::unique_ptr<MakbuzReport> TfCariTahsilat::makbuzReport()
{
    std::unique_ptr<MakbuzReport> report;
    // A new, unsaved voucher has no id to read a receipt by, so the user is told to save first.
    if (FId <= 0) {
        ShowError(notSavedText());
        return report;
    }
    guarded([&] {
        // If no receipt can be read for FId, the same text is shown and report stays null.
        if (const std::optional<Makbuz> m = Makbuz::oku(FId))
            report = std::make_unique<MakbuzReport>(*m, MakbuzReport::savedKagit());
        else
            ShowError(notSavedText());
    });
    return report;
}

void TfCariTahsilat::btMakbuzClick()
{
    // A null report means the user has already been told why, so nothing more is shown.
    if (const std::unique_ptr<MakbuzReport> report = makbuzReport())
        ReportDialogs::previewReceipt(*report, this);
}

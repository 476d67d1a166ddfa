#include "vouchers/TfCariVirman.h"

#include "ledger/TOdmCariIslem.h"
#include "posting/IslemKodlari.h"
#include "posting/IslemlerCRUD.h"
#include "shell/MoneyEdit.h"
#include "vouchers/TfC2C2C.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The counter-account kind a stored type names; other types are not looked up.
bool kindOfKht(int kht, TfFis::CardKind *kind)
{
    switch (kht) {
    case KarsiHesapTuru::Kasa:
        *kind = TfFis::CardKind::Kasa;
        return true;
    case KarsiHesapTuru::Banka:
        *kind = TfFis::CardKind::Banka;
        return true;
    case KarsiHesapTuru::Virman:
        *kind = TfFis::CardKind::Cari;
        return true;
    default:
        return false;
    }
}

} // namespace

TfCariVirman::TfCariVirman(QWidget *parent) : TfKarsiHesapliFis(parent)
{
    setObjectName(u"TfCariVirman"_s);
    lbFromPB2 = new QLabel(body());
    lbFromPB2->setObjectName(u"lbFromPB2"_s);
    {
        // The lists are filled by doLoad, not while the screen is built.
        const QSignalBlocker quiet(edKht);
        edKht->addItem(u"Virman"_s, KarsiHesapTuru::Virman);
    }
    edKht->hide();
    lbKhk->setText(u"Cari Hesap Kodu :"_s);

    grp1 = new QGroupBox(u"Alacaklandırılan Cari Hesap"_s, body());
    auto *g1 = new QGridLayout(grp1);
    g1->addWidget(captionFor(u"Cari Hesap Kodu :"_s, edCarKod, grp1), 0, 0);
    g1->addWidget(edCarKod, 0, 1, 1, 2);
    g1->addWidget(captionFor(u"Cari Hesap Adı :"_s, edAdi, grp1), 1, 0);
    g1->addWidget(edAdi, 1, 1, 1, 2);
    g1->addWidget(captionFor(u"Cari Hesap Para Birimi :"_s, nullptr, grp1), 2, 0);
    g1->addWidget(lbFromPB2, 2, 1, 1, 2);
    g1->addWidget(captionFor(u"Tutar :"_s, edTutar, grp1), 3, 0);
    g1->addWidget(edTutar, 3, 1);
    g1->addWidget(lbFromPB, 3, 2);
    g1->setColumnStretch(1, 1);

    grp2 = new QGroupBox(u"Borçlandırılan Cari Hesap"_s, body());
    auto *g2 = new QGridLayout(grp2);
    g2->addWidget(lbKhk, 0, 0);
    g2->addWidget(edKhk, 0, 1, 1, 2);
    g2->addWidget(captionFor(u"Cari Hesap Adı :"_s, edKhAdi, grp2), 1, 0);
    g2->addWidget(edKhAdi, 1, 1, 1, 2);
    g2->addWidget(lbCCC, 2, 0);
    g2->addWidget(edSonuc, 2, 1);
    g2->addWidget(lbToPB, 2, 2);
    g2->addWidget(edKht, 3, 1);
    g2->setColumnStretch(1, 1);

    auto *grp3 = new QGroupBox(body());
    auto *g3 = new QGridLayout(grp3);
    addAckAndTime(g3, 0, u"Açıklama :"_s, u"İşlem Zamanı :"_s);
    g3->setColumnStretch(1, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(grp1);
    left->addWidget(grp2);
    left->addWidget(grp3);
    left->addStretch(1);
    placePanel(left);

    setTabOrder(edTutar, edKhk);
    setTabOrder(edKhk, edAck);
    setTabOrder(edAck, edTarih);
    setTabOrder(edTarih, edSaat);
}

QString TfCariVirman::titleWord(int ikod) const
{
    return ikod == IslemKodu::CariVirman ? islemBaslikKelimesi(ikod) : u"****"_s;
}

void TfCariVirman::setFromPB(const QString &APb)
{
    lbFromPB->setText(APb);
    lbFromPB2->setText(APb);
    fC2C2C1->setFromPB(APb);
    fC2C2C1->setTitle();
}

void TfCariVirman::setToPB()
{
    CardKind kind = CardKind::Cari;
    if (kindOfKht(khtValue(), &kind)) {
        const CardInfo card = readCard(kind, 0, edKhk->currentText());
        lbToPB->setText(card.pb);
        edKhAdi->setText(card.adi);
    }
    fC2C2C1->setToPB(lbToPB->text());
    fC2C2C1->setTitle();
    showConversion();
}

void TfCariVirman::setCurrencies(const QString &ownPB)
{
    setFromPB(ownPB);
    setToPB();
}

QString TfCariVirman::sonucMessage() const
{
    return u"Karşı Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;
}

bool TfCariVirman::counterCardFound(CardKind *kind)
{
    if (!kindOfKht(khtValue(), kind))
        return true;
    return readCard(*kind, 0, edKhk->currentText()).found;
}

void TfCariVirman::saveLinks(qint64 AId)
{
    const int kht = khtValue();
    const PostingArgs a = counterPostingArgs(AId, kht);
    if (kht == KarsiHesapTuru::Virman)
        CariHesapIslemlerCRUD::doVirmanSaveLinks(a);
    else if (kht == KarsiHesapTuru::Kasa || kht == KarsiHesapTuru::Banka)
        CariHesapIslemlerCRUD::doTahsilatSaveLinks(a);
}

TOdmIslem *TfCariVirman::newIslemModel() const
{
    return new TOdmCariIslem;
}

#include "vouchers/TfHesapIslemFisi.h"

#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmKasaIslem.h"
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

TfHesapIslemFisi::TfHesapIslemFisi(CardKind kind, QWidget *parent) : TfKarsiHesapliFis(parent), m_kind(kind)
{
    const bool kasa = kind == CardKind::Kasa;
    if (kasa) {
        m_codes[0] = IslemKodu::KasaTahsilat;
        m_codes[1] = IslemKodu::KasaOdeme;
        m_codes[2] = IslemKodu::KasaDegisim;
    } else {
        m_codes[0] = IslemKodu::BankaYatan;
        m_codes[1] = IslemKodu::BankaCekilen;
        m_codes[2] = IslemKodu::BankaVirman;
    }
    const QString word = kasa ? u"Kasa"_s : u"Banka"_s;

    lbFromPB2 = new QLabel(body());
    lbFromPB2->setObjectName(u"lbFromPB2"_s);
    {
        // The lists are filled by doLoad, not while the screen is built.
        const QSignalBlocker quiet(edKht);
        edKht->addItem(u"Virman"_s, KarsiHesapTuru::Virman);
    }
    edKht->hide();
    lbKhk->setText(word + u" Kodu :"_s);

    grp1 = new QGroupBox(kasa ? u"İşlem Yapılan Kasa Hesabı"_s : u"İşlem Yapılan Banka Hesabı"_s, body());
    auto *g1 = new QGridLayout(grp1);
    g1->addWidget(captionFor(word + u" Kodu :"_s, edCarKod, grp1), 0, 0);
    g1->addWidget(edCarKod, 0, 1, 1, 2);
    g1->addWidget(captionFor(word + u" Adı :"_s, edAdi, grp1), 1, 0);
    g1->addWidget(edAdi, 1, 1, 1, 2);
    g1->addWidget(captionFor(u"Para Birimi :"_s, nullptr, grp1), 2, 0);
    g1->addWidget(lbFromPB2, 2, 1, 1, 2);
    g1->addWidget(captionFor(u"Tutar :"_s, edTutar, grp1), 3, 0);
    g1->addWidget(edTutar, 3, 1);
    g1->addWidget(lbFromPB, 3, 2);
    g1->setColumnStretch(1, 1);

    grp2 = new QGroupBox(kasa ? u"Giriş Yapılan Kasa Hesabı"_s : u"Giriş Yapılan Banka Hesabı"_s, body());
    auto *g2 = new QGridLayout(grp2);
    g2->addWidget(lbKhk, 0, 0);
    g2->addWidget(edKhk, 0, 1, 1, 2);
    g2->addWidget(captionFor(word + u" Adı :"_s, edKhAdi, grp2), 1, 0);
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

    // The groups stand one under the other and close up when group 2 is hidden.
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

QString TfHesapIslemFisi::titleWord(int ikod) const
{
    for (const int code : m_codes) {
        if (code == ikod)
            return islemBaslikKelimesi(ikod);
    }
    return u"****"_s;
}

int TfHesapIslemFisi::khkSelector(int kht) const
{
    return kht + (m_kind == CardKind::Kasa ? 1 : 2);
}

void TfHesapIslemFisi::prepareGroups()
{
    grp2->setVisible(isTransfer());
}

void TfHesapIslemFisi::setFromPB(const QString &APb)
{
    lbFromPB->setText(APb);
    lbFromPB2->setText(APb);
    fC2C2C1->setFromPB(APb);
    fC2C2C1->setTitle();
}

void TfHesapIslemFisi::setToPB()
{
    if (!isTransfer()) {
        // Money in or out of one account: nothing to convert.
        lbToPB->setText(lbFromPB->text());
    } else if (khtValue() == KarsiHesapTuru::Virman) {
        const CardInfo card = readCard(m_kind, 0, edKhk->currentText());
        lbToPB->setText(card.pb);
        edKhAdi->setText(card.adi);
    }
    fC2C2C1->setToPB(lbToPB->text());
    fC2C2C1->setTitle();
    showConversion();
}

void TfHesapIslemFisi::setCurrencies(const QString &ownPB)
{
    setFromPB(ownPB);
    setToPB();
}

QString TfHesapIslemFisi::sonucMessage() const
{
    return u"Karşı Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;
}

bool TfHesapIslemFisi::counterCardFound(CardKind *kind)
{
    if (!isTransfer() || khtValue() != KarsiHesapTuru::Virman)
        return true;
    *kind = m_kind;
    return readCard(m_kind, 0, edKhk->currentText()).found;
}

void TfHesapIslemFisi::saveLinks(qint64 AId)
{
    const int in = m_codes[0], out = m_codes[1];
    if (FIkod != in && FIkod != out && !isTransfer())
        return; // a code of the other voucher or of none
    const int kht = FIkod == in || FIkod == out ? 0 : KarsiHesapTuru::Virman;
    postOperation(counterPostingArgs(AId, kht));
}

TOdmIslem *TfHesapIslemFisi::newIslemModel() const
{
    if (m_kind == CardKind::Kasa)
        return new TOdmKasaIslem;
    return new TOdmBankaIslem;
}

/*
 * Builds the shared transfer voucher layout from the captions in Basliklar. It places the
 * inherited editors into two stacked groups and a description/time group, then hands that column
 * to placePanel. setFromPB keeps both currency labels and the conversion panel's from code in
 * step. The receiving side is left to each subclass through setToPB, which also runs whenever the
 * counter account changes.
 */
#include "vouchers/TfAktarimFisi.h"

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

TfAktarimFisi::TfAktarimFisi(const Basliklar &b, QWidget *parent) : TfKarsiHesapliFis(parent)
{
    lbFromPB2 = new QLabel(body());
    lbFromPB2->setObjectName(u"lbFromPB2"_s);
    {
        // The lists are filled by doLoad, not while the screen is built.
        const QSignalBlocker quiet(edKht);
        // The signal blocker keeps the single Virman item from raising a change while the screen
        // is still being built.
        edKht->addItem(u"Virman"_s, KarsiHesapTuru::Virman);
    }
    // The kind combo is hidden but still sits in grid row 3 of group 2.
    edKht->hide();
    // The receiving code caption uses the same code text as group 1's first row.
    lbKhk->setText(b.kod);

    grp1 = new QGroupBox(b.grp1, body());
    auto *g1 = new QGridLayout(grp1);
    g1->addWidget(captionFor(b.kod, edCarKod, grp1), 0, 0);
    g1->addWidget(edCarKod, 0, 1, 1, 2);
    g1->addWidget(captionFor(b.adi, edAdi, grp1), 1, 0);
    g1->addWidget(edAdi, 1, 1, 1, 2);
    // The currency row gets no buddy, because its value is a plain label rather than an editor.
    g1->addWidget(captionFor(b.paraBirimi, nullptr, grp1), 2, 0);
    g1->addWidget(lbFromPB2, 2, 1, 1, 2);
    g1->addWidget(captionFor(u"Tutar :"_s, edTutar, grp1), 3, 0);
    g1->addWidget(edTutar, 3, 1);
    g1->addWidget(lbFromPB, 3, 2);
    g1->setColumnStretch(1, 1);

    grp2 = new QGroupBox(b.grp2, body());
    auto *g2 = new QGridLayout(grp2);
    g2->addWidget(lbKhk, 0, 0);
    g2->addWidget(edKhk, 0, 1, 1, 2);
    g2->addWidget(captionFor(b.adi, edKhAdi, grp2), 1, 0);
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

    // Tab goes from the amount straight to the receiving code, then to the description, date and
    // time.
    setTabOrder(edTutar, edKhk);
    setTabOrder(edKhk, edAck);
    setTabOrder(edAck, edTarih);
    setTabOrder(edTarih, edSaat);
}

void TfAktarimFisi::setFromPB(const QString &APb)
{
    lbFromPB->setText(APb);
    lbFromPB2->setText(APb);
    fC2C2C1->setFromPB(APb);
    // setTitle comes after setFromPB so the panel's title is built from the new from code.
    fC2C2C1->setTitle();
}

void TfAktarimFisi::setCurrencies(const QString &ownPB)
{
    setFromPB(ownPB);
    // The from side is always the voucher's own currency; the to side is left to the subclass.
    setToPB();
}

QString TfAktarimFisi::sonucMessage() const
{
    return u"Karşı Hesaba İşlenecek Tutar boş olamaz. Döviz Kurlarını Kontrol Edin"_s;
}

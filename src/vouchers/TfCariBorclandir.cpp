/*
 * Builds and drives a voucher that debits or credits one current account by a plain amount in that
 * account's own currency. The constructor lays out the account code, name, amount with its
 * currency label, description and time. doLoad fills these from the account card for a new
 * operation, or from the stored operation and its card for a change or a view. validate,
 * recordValues, postingArgsFor and newIslemModel are the hooks that the TfFis save path calls to
 * check, store and post the operation, which has no counter-account.
 */
#include "vouchers/TfCariBorclandir.h"

#include "codes/IslemKodlari.h"
#include "data/Messages.h"
#include "ledger/TOdmCariIslem.h"
#include "posting/IslemlerCRUD.h"
#include "shell/Guard.h"
#include "shell/LengthLimit.h"
#include "shell/MoneyEdit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

TfCariBorclandir::TfCariBorclandir(QWidget *parent) : TfFis(parent)
{
    setObjectName(u"TfCariBorclandir"_s);
    lbToPB = new QLabel(body());
    lbToPB->setObjectName(u"lbToPB"_s);

    auto *box = new QGroupBox(body());
    auto *g = new QGridLayout(box);
    g->addWidget(captionFor(u"Cari Hesap Kodu :"_s, edCarKod, box), 0, 0);
    g->addWidget(edCarKod, 0, 1, 1, 2);
    g->addWidget(captionFor(u"Cari Hesap Adı :"_s, edAdi, box), 1, 0);
    g->addWidget(edAdi, 1, 1, 1, 2);
    g->addWidget(captionFor(u"Tutar"_s, edTutar, box), 2, 0);
    g->addWidget(edTutar, 2, 1);
    // The currency label sits in the third column beside the amount, so the amount reads together
    // with its code.
    g->addWidget(lbToPB, 2, 2);
    addAckAndTime(g, 3, u"Açıklama"_s, u"İşlem Zamanı"_s);
    g->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(box);
    layout->addStretch(1);
}

bool TfCariBorclandir::doLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId,
                              const NotifyCallback &ACallBack)
{
    // beginLoad must come first: it sets FId, FIkod and FOp, which setModeTitle and the branch
    // below read, and it clears whatever an earlier load remembered.
    beginLoad(AIkod, Aid, AOpMode, ACallBack);
    return guarded([&] {
        CardInfo card;
        setModeTitle();
        // An FId of zero or less means a new operation: the card is found by AKartId and the time
        // starts at the current moment.
        if (FId <= 0) {
            card = readCard(CardKind::Cari, AKartId);
            if (!card.found)
                return ShowError(u"Hesap kartı bulunamadı."_s);
            const QDateTime now = QDateTime::currentDateTime();
            setDateTime(now.date(), now.time());
        } else {
            TOdmCariIslem islem;
            if (!islem.GetById(FId))
                return ShowError(u"İşlem kaydı bulunamadı."_s);
            // Remembered before the fields are filled, so a later save can check whether another
            // desk changed the row, and a half-finished change can be rolled back to it.
            rememberLoaded(islem);
            // A stored operation names its account only by code, so the card is looked up by Kodu
            // with id 0.
            card = readCard(CardKind::Cari, 0, islem.Kodu());
            if (!card.found)
                return ShowError(u"Hesap kartı bulunamadı: "_s + islem.Kodu());
            edTutar->setValue(islem.Tutar());
            LengthLimit::setText(edAck, islem.Ack());
            setDateTime(islem.getDate(), islem.getTime());
        }
        edTutar->setFocus(Qt::OtherFocusReason);
        edCarKod->setText(card.kod);
        edAdi->setText(card.adi);
        // The label shows the account card's currency, which is the currency the amount is typed
        // in.
        lbToPB->setText(card.pb);
        finishLoad();
        return true;
    });
}

bool TfCariBorclandir::validate()
{
    // An empty amount is refused; a 0 typed on purpose is saved and posted as 0.
    if (!edTutar->value()) {
        edTutar->setFocus(Qt::OtherFocusReason);
        return ShowError(u"Tutar boş olamaz."_s);
    }
    // Borçlandır and Alacaklandır are the two directions; a minus would turn one into the other.
    return !refuseNegative(edTutar, u"Tutar"_s);
}

TfFis::RecordValues TfCariBorclandir::recordValues()
{
    RecordValues v;
    // kht 0: this voucher records no counter-account type.
    v.kht = 0;
    v.kod = edCarKod->text();
    v.ack = edAck->text();
    v.tutar = edTutar->money();
    return v;
}

PostingArgs TfCariBorclandir::postingArgsFor(qint64 AId) const
{
    PostingArgs a = postingArgs(AId);
    // No converted result and no counter-account are posted, only the amount in the account's own
    // currency and the description as typed.
    a.ASonuc = Money();
    a.AAck = edAck->text();
    a.edKhk = QString();
    a.edKht = 0;
    return a;
}

TOdmIslem *TfCariBorclandir::newIslemModel() const
{
    return new TOdmCariIslem;
}

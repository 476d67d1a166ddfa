/*
 * Builds the Turkish SMS reminder texts from a balance or from the ticked rows of a statement
 * list. It opens the SMS window through a replaceable function held in a function-local static, so
 * a test can record the calls instead.
 */
#include "accounts/Hatirlatma.h"

#include "data/K.h"
#include "data/ResultSet.h"

#include "tools/TfSmsSend.h"

using namespace Qt::StringLiterals;

namespace {

Hatirlatma::Pencere &pencere()
{
    static Hatirlatma::Pencere p;
    return p;
}

} // namespace

QString Hatirlatma::bakiyeMesaji(Money bakiye, const QString &pb)
{
    return u"Sayın mükellefimiz muhasebe ödemelerinizin toplamı "_s + K::ParaYazF(bakiye) + u' ' + pb +
           u" dir."_s;
}

QString Hatirlatma::extreMesaji(const ResultSet &list, const QString &pb, bool oncekiBakiye, Money listeDisi)
{
    const int fSel = list.indexOf(u"SELECTED"_s);
    const int fTs = list.indexOf(u"TS"_s);
    const int fAck = list.indexOf(u"ACK"_s);
    const int fBorc = list.indexOf(u"BORC"_s);
    const int fAlck = list.indexOf(u"ALCK"_s);
    QString metin;
    Money secili;
    Money diger = listeDisi;
    // Oldest first, so the reminder reads in the order the debts arose.
    const int rows = list.isOpen() ? list.rowCount() : 0;
    // Rows run from last to first. A ticked row adds its BORC to the total and a dated line to the
    // text; an unticked one adds BORC minus ALCK to the remainder. E.g. unticked rows 100/40 and
    // 0/0 with listeDisi 10 give 70.
    for (int r = rows - 1; r >= 0; --r) {
        const Money borc = fBorc >= 0 ? list.money(r, fBorc) : Money();
        const bool ticked = fSel >= 0 && list.integer(r, fSel) != 0;
        if (ticked) {
            secili += borc;
            metin += list.dateTime(r, fTs).date().toString(u"dd.MM.yyyy"_s) + u" tarihli "_s +
                     (fAck >= 0 ? list.text(r, fAck) : QString()) + u' ' + K::ParaYazF(borc) + u' ' + pb +
                     u"; "_s;
        } else {
            diger += borc - (fAlck >= 0 ? list.money(r, fAlck) : Money());
        }
    }
    if (oncekiBakiye && !diger.isZero()) {
        metin += u" Önceki bakiye ile birlikte"_s;
        secili += diger;
    }
    return u"Sayın mükellefimiz, Son ödemesi "_s + metin + u" TOPLAM: "_s + K::ParaYazF(secili) + u' ' + pb +
           u" dir."_s;
}

void Hatirlatma::smsPenceresi(const QString &telefon, const QString &mesaj)
{
    // An empty function means no recorder is set, so the real window opens.
    if (pencere()) {
        pencere()(telefon, mesaj);
        return;
    }
    TfSmsSend::open(telefon, mesaj);
}

void Hatirlatma::setPencere(Pencere p)
{
    pencere() = std::move(p);
}

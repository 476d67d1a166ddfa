/*
 * Configures the shared statement screen for bank accounts: its captions and column titles, a bank
 * card model and a bank movement model, and the account number as an extra card line.
 */
#include "accounts/TfBankaExtre.h"

#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"

using namespace Qt::StringLiterals;

TfBankaExtre::TfBankaExtre(QWidget *parent)
    : TfExtre(Tanim{u"Banka Hesap Hareketleri"_s, u"İŞLEMTÜRÜ"_s, u"YATAN"_s, u"ÇEKİLEN"_s,
                    u"banka extre callback executed"_s, false, u"BANKA HESAP HAREKETLERİ"_s, u"ALINAN"_s,
                    u"ÖDENEN"_s},
              parent)
{
}

std::unique_ptr<TOdmKartlar> TfBankaExtre::newKart() const
{
    return std::make_unique<TOdmBankaKartlar>();
}

std::unique_ptr<TOdmHrk> TfBankaExtre::newHrk() const
{
    return std::make_unique<TOdmBankaKartHrk>();
}

QList<QPair<QString, QString>> TfBankaExtre::extraCardLines() const
{
    // The cast holds because hKart comes from newKart.
    return {{u"HS.NO."_s, static_cast<TOdmBankaKartlar &>(*hKart).HesapNo()}};
}

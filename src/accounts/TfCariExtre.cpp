/*
 * Configures the shared statement screen for current accounts: debit and credit titles,
 * current-account card and movement models, and the phone and e-mail as card lines.
 */
#include "accounts/TfCariExtre.h"

#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"

using namespace Qt::StringLiterals;

TfCariExtre::TfCariExtre(QWidget *parent)
    : TfExtre(Tanim{u"Cari Hesap Extresi"_s, u"İŞLEM TÜRÜ"_s, u"BORÇ"_s, u"ALACAK"_s,
                    u"cari extre callback executed"_s, true, u"CARİ HESAP EXTRESİ"_s, u"BORÇ"_s, u"ALACAK"_s},
              parent)
{
}

std::unique_ptr<TOdmKartlar> TfCariExtre::newKart() const
{
    return std::make_unique<TOdmCariKartlar>();
}

std::unique_ptr<TOdmHrk> TfCariExtre::newHrk() const
{
    return std::make_unique<TOdmCariKartHrk>();
}

QList<QPair<QString, QString>> TfCariExtre::extraCardLines() const
{
    auto &k = static_cast<TOdmCariKartlar &>(*hKart);
    return {{u"TELEFON"_s, k.Telefon()}, {u"e-posta"_s, k.Eposta()}};
}

QString TfCariExtre::telefon() const
{
    // Empty before a card model has been made.
    return hKart ? static_cast<TOdmCariKartlar &>(*hKart).Telefon() : QString();
}

/*
 * Builds the reports menu as three scrolling columns of buttons taken from kColumns. Each button
 * is made through MenuCommands::button. After building, any button whose object name is not in
 * reportButtonNames is disabled and given the not-in-this-version tooltip. The static helpers are
 * also used elsewhere, for command keys and the shared tooltip text.
 */
#include "accounts/TfRaporlar.h"

#include "shell/MenuCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The caption is a UTF-16 literal, so Turkish letters survive. The name is an ASCII object name.
struct Entry
{
    const char16_t *text;
    const char *name;
};

// Column by column. "Varlıklar" is in the third column twice.
const QList<QList<Entry>> kColumns = {
    {{u"Cari Hesap Extreleri", "btCariExtre"},
     {u"Cari Hesaplar Listesi", "btCariListe"},
     {u"Tahsilat / Ödeme Raporları", "btTahsilatOdeme"},
     {u"Özel Tanımlı Raporlar", "btOzelRapor"}},
    {{u"Kasa Defteri", "btKasaDefteri"},
     {u"Kasa Durumları", "btKasaDurum"},
     {u"Kasa Listeleri", "btKasaListe"},
     {u"Gelir / Gider", "btGelirGider"},
     {u"Varlıklar", "btVarliklar"}},
    {{u"Genel Durum Raporu", "btGenelDurum"},
     {u"Stok Durumları", "btStokDurum"},
     {u"Cari Hesaplar", "btCariHesaplar"},
     {u"Fatura", "btFatura"},
     {u"Varlıklar", "btVarliklar2"},
     {u"Varlıklar", "btVarliklar3"},
     {u"Gelir / Gider", "btGelirGider2"},
     {u"Banka Hesapları", "btBankaHesap"},
     {u"Atölye", "btAtolye"}},
};

} // namespace

QString TfRaporlar::notInThisVersionText()
{
    return u"Bu özellik bu sürümde yok."_s;
}

QStringList TfRaporlar::reportButtonNames()
{
    // Nine names. Of the eighteen buttons in kColumns, only these stay enabled.
    return {u"btCariExtre"_s, u"btCariListe"_s,  u"btTahsilatOdeme"_s, u"btKasaDefteri"_s, u"btKasaDurum"_s,
            u"btKasaListe"_s, u"btGenelDurum"_s, u"btCariHesaplar"_s,  u"btBankaHesap"_s};
}

QString TfRaporlar::commandKey(const QString &buttonName)
{
    return u"TfRaporlar::"_s + buttonName;
}

TfRaporlar::TfRaporlar(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fRaporlar"_s);
    setCaption(u"Raporlar"_s);
    hdrLbl->setText(u"Raporlar"_s);

    auto *layout = new QHBoxLayout(body());
    // Each column gets its own scroll area with stretch 1, so the three share the width equally.
    for (const QList<Entry> &column : kColumns) {
        auto *inner = new QWidget;
        auto *v = new QVBoxLayout(inner);
        for (const Entry &e : column) {
            QPushButton *b =
                MenuCommands::button(QString::fromUtf16(e.text), e.name, inner, this, commandKey(QString()));
            v->addWidget(b);
            // buttons collects every button made, in column order, for the enabling pass below.
            buttons << b;
        }
        v->addStretch();
        auto *scroll = new QScrollArea(body());
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll, 1);
    }
    // findChild returns the first descendant carrying that object name.
    btKasaDefteri = findChild<QPushButton *>(u"btKasaDefteri"_s);
    // Reports this version does not have keep their place but cannot be pressed.
    for (QPushButton *b : std::as_const(buttons)) {
        // For example, "btOzelRapor" is not listed, so it is disabled, while "btKasaDefteri" is
        // listed and stays enabled.
        if (!reportButtonNames().contains(b->objectName())) {
            b->setEnabled(false);
            b->setToolTip(notInThisVersionText());
        }
    }
}

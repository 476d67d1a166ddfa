/*
 * Builds the modal dialog of further cash-book report conditions: a cash code label over a
 * labelled optional date, then a right-aligned Tamam/İptal row, with Tamam as the default button
 * so Enter accepts.
 */
#include "tools/TfKasaRaporAK.h"

#include "tools/OptionalDateEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfKasaRaporAK::TfKasaRaporAK(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"fKasaRaporAK"_s);
    setWindowTitle(u"Kasa Raporları Arama Koşulu"_s);
    // Only the system menu and the close button in the title bar: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lblKasaKodu = new QLabel(u"Kasa Kodu :"_s, this);
    lblKasaKodu->setObjectName(u"lblKasaKodu"_s);
    edTarih = new OptionalDateEdit(this);
    edTarih->setObjectName(u"edTarih"_s);
    edTarih->setAccessibleName(u"Tarih"_s);
    auto *lblTarih = new QLabel(u"&Tarih :"_s, this);
    // The buddy lets the label's Alt+T mnemonic move focus to the date field.
    lblTarih->setBuddy(edTarih);

    btTamam = new QPushButton(u"Tamam"_s, this);
    btTamam->setObjectName(u"btTamam"_s);
    btTamam->setDefault(true);
    btIptal = new QPushButton(u"İptal"_s, this);
    btIptal->setObjectName(u"btIptal"_s);

    auto *fields = new QGridLayout;
    fields->addWidget(lblKasaKodu, 0, 0, 1, 2);
    fields->addWidget(lblTarih, 1, 0);
    fields->addWidget(edTarih, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btTamam);
    buttons->addWidget(btIptal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // The stretch keeps the fields at the top and the buttons at the bottom when the dialog is
    // made taller.
    layout->addStretch();
    layout->addLayout(buttons);

    // The caller reads the result of exec(): Tamam yields Accepted, İptal yields Rejected.
    connect(btTamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(btIptal, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 160);
}
